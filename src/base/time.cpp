/*
 * Converts between Date seconds and Gregorian calendar fields in a time zone, and formats and
 * parses dates with a letter pattern. A TimeZone shares one immutable Impl, built from a TZif zone
 * file, from a bare POSIX TZ rule, or as a fixed GMT/UTC zone. Loaded zones are cached for the
 * whole process behind one mutex. components and dateFrom both work through day counts since 1970,
 * with secondsFromGMT supplying the zone offset. DateFormatter splits its pattern into tokens
 * once, in the constructor. format walks those tokens over components; parse walks them over the
 * text, checks the fields and hands them to dateFrom.
 */
#include "base/time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "base/run_loop.h"

namespace base {

// Reads whichever RunLoop::main() is installed at the moment of the call, so a test that swaps the
// main loop also changes what this returns.
Date now() { return RunLoop::main().now(); }

namespace {

// Every day is taken as 86400 seconds; the leap-second records of a zone file are skipped, not
// applied.
constexpr int64_t kDay = 86400;

// Rounds toward negative infinity, where C++ '/' truncates toward zero. Example: floorDiv(-1,
// 86400) is -1/86400 = 0, the remainder -1 is non-zero and the signs differ, so the result is 0 -
// 1 = -1, the day before 1970-01-01.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The result takes the sign of b: floorMod(-1, 86400) = -1 - (-1 * 86400) = 86399.
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from 1 March, so February's leap day falls at the end of the counted year;
  // January and February belong to the previous one.
  y -= m <= 2;
  // era is the 400-year cycle of 146097 days; yoe runs 0..399 within it, doy 0..365 from 1 March,
  // and doe 0..146096.
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 1532/5 = 306, doe = 134685 + 92 - 3
  // + 306 = 135080. 4 * 146097 + 135080 = 719468, minus 719468 gives 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  // Reverses daysFromCivil: the shift by 719468 moves the count back to the March-based era origin
  // before splitting it into era, year, month and day.
  z += 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // The divisions take out the leap days within the era, so yoe comes out in 0..399 even on the
  // last day of a 400-year cycle.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March = 0, so mp 10 and 11 are January and February.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February fall in the next civil year, which undoes the shift made at the start of
  // daysFromCivil.
  y = yoe + era * 400 + (m <= 2);
}

// C++ '%' keeps the sign of the dividend, but the tests compare against 0, so negative years are
// classified correctly too.
bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m is not checked here; callers pass 1..12 (daysInMonth checks it, parse checks it first, and
// rule months are limited to 12 by the parser).
int monthLength(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// 0 Sunday ... 6 Saturday; 1970-01-01 was a Thursday.
int weekday0(int64_t days) { return static_cast<int>(floorMod(days + 4, 7)); }

// ---- POSIX TZ rules ("CST-8", "EST5EDT,M3.2.0,M11.1.0"), used past the end of a zone file's table.

struct RuleDay {
  // Jn counts 1..365 and never names 29 February; n counts 0..365 and does include it; Mm.w.d is
  // weekday d of week w of month m, where w = 5 means the last one.
  enum Kind { kJulian1, kJulian0, kMonthWeek } kind = kMonthWeek;
  int a = 0, b = 0, c = 0;  // Jn: a=n; n: a=n; Mm.w.d: a=m b=w c=d
  // 7200 is the POSIX default of 02:00 when a rule gives no "/time".
  int time = 7200;          // seconds after local midnight
};

struct PosixRule {
  // Positive east of GMT, the reverse of the sign written in a POSIX string.
  int stdOffset = 0;  // seconds east of GMT
  bool hasDst = false;
  int dstOffset = 0;
  RuleDay start, end;

  // Returns days since 1970 for the rule day in the given year.
  int64_t dayOf(int64_t year, const RuleDay& r) const {
    const int64_t jan1 = daysFromCivil(year, 1, 1);
    switch (r.kind) {
      case RuleDay::kJulian1:
        // In a leap year, Jn values from 60 on skip 29 February: J60 in 2024 is jan1 + 59 + 1,
        // that is 1 March.
        return jan1 + r.a - 1 + (isLeap(year) && r.a >= 60 ? 1 : 0);
      case RuleDay::kJulian0:
        return jan1 + r.a;
      case RuleDay::kMonthWeek: {
        const int64_t first = daysFromCivil(year, r.a, 1);
        // Goes to the first weekday c of the month, then adds w - 1 weeks; the loop pulls a week-5
        // date back into the month. Example M3.2.0 in 2024: 1 March is a Friday (5), (0 - 5 + 7) %
        // 7 = 2 gives 3 March, plus 7 gives 10 March.
        int64_t day = first + (r.c - weekday0(first) + 7) % 7 + (r.b - 1) * 7;
        while (day - first >= monthLength(year, r.a)) day -= 7;
        return day;
      }
    }
    // Not reached for the three kinds; it keeps every path returning a value.
    return jan1;
  }

  bool isDst(int64_t t) const {
    if (!hasDst) return false;
    int64_t year;
    int m, d;
    // The year is the one holding t in standard local time, and that year's rule days are used.
    civilFromDays(floorDiv(t + stdOffset, kDay), year, m, d);
    // The start time is read in standard time, the end time in daylight time.
    const int64_t s = dayOf(year, start) * kDay + start.time - stdOffset;
    // Both bounds become UTC instants: the start is given in standard local time and the end in
    // daylight local time, so each subtracts its own offset.
    const int64_t e = dayOf(year, end) * kDay + end.time - dstOffset;
    // When start < end (northern hemisphere), DST is the interval [s, e). Otherwise DST spans the
    // new year, as in Sydney, and DST is everything outside [e, s).
    return s < e ? (t >= s && t < e) : !(t >= e && t < s);
  }

  int offsetAt(int64_t t) const { return isDst(t) ? dstOffset : stdOffset; }
};

// Reads a POSIX TZ string left to right with one index; every failure ends in nullopt, and a
// partly read string is never used.
class RuleParser {
 public:
  explicit RuleParser(std::string_view s) : s_(s) {}

  // Grammar: std offset [dst [offset] [,start[/time],end[/time]]]; nothing may follow the end
  // rule.
  std::optional<PosixRule> parse() {
    PosixRule r;
    if (!name()) return std::nullopt;
    auto standard = offset();
    if (!standard) return std::nullopt;
    // "CST-8" reads as offset -28800, so stdOffset is +28800, that is 8 hours east.
    r.stdOffset = -*standard;
    if (done()) return r;
    if (!name()) return std::nullopt;
    r.hasDst = true;
    // Without an explicit DST offset, daylight time is one hour ahead of standard time.
    r.dstOffset = r.stdOffset + 3600;
    // A comma straight after the DST name means no DST offset was written.
    if (!done() && peek() != ',') {
      auto dst = offset();
      if (!dst) return std::nullopt;
      r.dstOffset = -*dst;
    }
    // "EST5EDT" gets the second Sunday in March to the first Sunday in November, at 02:00.
    if (done()) {  // no rule: the customary North American one
      r.start = {RuleDay::kMonthWeek, 3, 2, 0, 7200};
      r.end = {RuleDay::kMonthWeek, 11, 1, 0, 7200};
      return r;
    }
    if (!eat(',') || !ruleDay(r.start) || !eat(',') || !ruleDay(r.end) || !done()) return std::nullopt;
    return r;
  }

 private:
  // peek returns '\0' past the end, so eat can never match beyond the string.
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }

  // The quoted form <...> accepts any characters, at least three between the brackets; the
  // unquoted form needs at least three letters.
  bool name() {
    if (eat('<')) {
      const size_t close = s_.find('>', i_);
      if (close == std::string_view::npos || close - i_ < 3) return false;
      i_ = close + 1;
      return true;
    }
    const size_t begin = i_;
    while (!done() && std::isalpha(static_cast<unsigned char>(peek()))) ++i_;
    return i_ - begin >= 3;
  }

  // Reads at most three digits, which bounds v at 999 before the maxValue check; empty input
  // fails.
  std::optional<int> number(int maxValue) {
    const size_t begin = i_;
    int v = 0;
    while (!done() && std::isdigit(static_cast<unsigned char>(peek())) && i_ - begin < 3) v = v * 10 + (s_[i_++] - '0');
    if (i_ == begin || v > maxValue) return std::nullopt;
    return v;
  }

  // [+-]hh[:mm[:ss]] in seconds; POSIX offsets count west of GMT, rule times may reach 167 hours.
  std::optional<int> offset(int maxHours = 24) {
    // The sign is optional; the hours are capped at maxHours and the minutes and seconds at 59.
    // Examples: "5" is 18000, "-8" is -28800, "2:30" is 9000.
    int sign = 1;
    if (eat('-')) sign = -1;
    else eat('+');
    auto h = number(maxHours);
    if (!h) return std::nullopt;
    int secs = *h * 3600;
    if (eat(':')) {
      auto m = number(59);
      if (!m) return std::nullopt;
      secs += *m * 60;
      if (eat(':')) {
        auto s = number(59);
        if (!s) return std::nullopt;
        secs += *s;
      }
    }
    return sign * secs;
  }

  // Each form resets time to 7200 before the optional "/time", which accepts a sign and up to 167
  // hours.
  bool ruleDay(RuleDay& r) {
    if (eat('M')) {
      auto m = number(12);
      // Month 0 and week 0 are rejected here, because number only checks the upper bound.
      if (!m || *m < 1 || !eat('.')) return false;
      auto w = number(5);
      if (!w || *w < 1 || !eat('.')) return false;
      auto d = number(6);
      if (!d) return false;
      r = {RuleDay::kMonthWeek, *m, *w, *d, 7200};
    } else if (eat('J')) {
      auto n = number(365);
      if (!n || *n < 1) return false;
      r = {RuleDay::kJulian1, *n, 0, 0, 7200};
    } else {
      auto n = number(365);
      if (!n) return false;
      r = {RuleDay::kJulian0, *n, 0, 0, 7200};
    }
    if (eat('/')) {
      auto t = offset(167);
      if (!t) return false;
      r.time = *t;
    }
    return true;
  }

  // A view, not a copy: the text must outlive the parser. The callers here use it within one
  // expression or one call.
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

// ---- Zones

struct TimeZone::Impl {
  std::string name;
  // The binary search in typeAt relies on this order; parseTZif rejects unsorted tables.
  std::vector<int64_t> transitions;  // ascending, seconds since 1970
  std::vector<uint8_t> typeAfter;    // index into types for each transition
  struct Type {
    int offset;
    bool dst;
  };
  // parseTZif rejects a type count of zero, so a parsed zone always has types[0].
  std::vector<Type> types;  // types[0] also rules before the first transition
  // Without a footer, the type after the last transition stays in force indefinitely.
  std::optional<PosixRule> footer;

  Type typeAt(double at) const {
    // Fractional seconds are floored, so -0.5 is looked up as -1.
    const auto t = static_cast<int64_t>(std::floor(at));
    // At or past the last transition, the footer rule takes over. When there are transitions but
    // no footer, control falls through to the search, which then finds the last type.
    if (transitions.empty() || t >= transitions.back()) {
      if (footer) return {footer->offsetAt(t), footer->isDst(t)};
      if (transitions.empty()) return types.empty() ? Type{0, false} : types[0];
    }
    // upper_bound finds the first transition strictly after t, so the instant of a transition
    // already uses the new type.
    auto it = std::upper_bound(transitions.begin(), transitions.end(), t);
    // Before the first transition, types[0] applies; in the New York file that is local mean time.
    if (it == transitions.begin()) return types[0];
    return types[typeAfter[static_cast<size_t>(it - transitions.begin() - 1)]];
  }
};

namespace {

using Impl = TimeZone::Impl;

// One type with zero offset and no transitions, so typeAt always returns {0, false}.
std::shared_ptr<const Impl> fixedZone(std::string name) {
  auto impl = std::make_shared<Impl>();
  impl->name = std::move(name);
  impl->types.push_back({0, false});
  return impl;
}

// Big-endian read; callers check beforehand that the four bytes exist.
uint32_t be32(const std::string& d, size_t at) {
  return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
         (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

int64_t be64(const std::string& d, size_t at) {
  // The 64-bit transition times are signed, so the unsigned value is converted back to int64_t.
  return static_cast<int64_t>((uint64_t(be32(d, at)) << 32) | be32(d, at + 4));
}

// A zone file of the system's zone database (TZif, RFC 8536). The 64-bit table of version 2 and later
// is preferred; its footer rule carries the zone past the table's last transition.
std::shared_ptr<const Impl> parseTZif(const std::string& data, const std::string& name) {
  // A header is 44 bytes: the "TZif" magic, a version byte at offset 4, and six big-endian counts
  // starting at offset 20. The size check keeps every read inside the header.
  auto header = [&](size_t at, std::array<uint32_t, 6>& counts) {
    if (data.size() < at + 44 || data.compare(at, 4, "TZif") != 0) return false;
    for (size_t i = 0; i < 6; ++i) counts[i] = be32(data, at + 20 + 4 * i);
    return true;
  };
  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  std::array<uint32_t, 6> c{};
  if (!header(0, c)) return nullptr;
  // Safe to read because header(0) has already checked that at least 44 bytes exist.
  const char version = data[4];
  // Body size: transition times, one index byte per transition, 6-byte type records, abbreviation
  // characters, leap records of timeSize + 4 bytes, then one byte per standard/wall indicator and
  // per UT/local indicator.
  auto bodySize = [](const std::array<uint32_t, 6>& k, size_t timeSize) {
    return size_t(k[3]) * timeSize + k[3] + size_t(k[4]) * 6 + k[5] + size_t(k[2]) * (timeSize + 4) + k[1] + k[0];
  };
  size_t at = 44;
  size_t timeSize = 4;
  // From version '2' on, the whole 32-bit body is skipped and the second header and its 8-byte
  // table are read instead.
  if (version >= '2') {
    at = 44 + bodySize(c, 4);
    if (!header(at, c)) return nullptr;
    at += 44;
    timeSize = 8;
  }
  const uint32_t timecnt = c[3], typecnt = c[4];
  // Type indices are one byte, hence the 256 limit. The size check makes every later read of the
  // body stay in bounds.
  if (typecnt == 0 || typecnt > 256 || data.size() < at + bodySize(c, timeSize)) return nullptr;

  auto impl = std::make_shared<Impl>();
  impl->name = name;
  impl->transitions.reserve(timecnt);
  for (uint32_t i = 0; i < timecnt; ++i, at += timeSize)
    impl->transitions.push_back(timeSize == 8 ? be64(data, at) : int32_t(be32(data, at)));
  for (uint32_t i = 0; i < timecnt; ++i, ++at) {
    const auto idx = uint8_t(data[at]);
    // An index outside types rejects the whole file, so typeAt never reads past the end of types.
    if (idx >= typecnt) return nullptr;
    impl->typeAfter.push_back(idx);
  }
  // Each record holds a signed 4-byte offset, a 1-byte DST flag and a 1-byte abbreviation index,
  // which is not used.
  for (uint32_t i = 0; i < typecnt; ++i, at += 6) impl->types.push_back({int32_t(be32(data, at)), data[at + 4] != 0});
  if (!std::is_sorted(impl->transitions.begin(), impl->transitions.end())) return nullptr;
  // Skips the abbreviations, leap records and indicators, which is the rest of the body, and lands
  // at the footer.
  at += bodySize(c, timeSize) - size_t(timecnt) * (timeSize + 1) - size_t(typecnt) * 6;

  // The footer is "\n<rule>\n". A missing, empty or unparseable rule leaves footer empty without
  // rejecting the file.
  if (timeSize == 8 && at < data.size() && data[at] == '\n') {
    const size_t end = data.find('\n', at + 1);
    if (end != std::string::npos && end > at + 1)
      impl->footer = RuleParser(std::string_view(data).substr(at + 1, end - at - 1)).parse();
  }
  return impl;
}

// Zone names come from settings, the environment and servers: only plain database names reach the disk.
bool isSafeZoneName(const std::string& name) {
  // Rejects empty or overlong names, absolute paths, any "..", and characters outside the allowed
  // set; "Asia/../Asia/Shanghai" is refused even though it would resolve to a real file.
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '/' || ch == '_' || ch == '-' || ch == '+';
  });
}

std::shared_ptr<const Impl> loadNamed(const std::string& name) {
  // GMT and UTC are built in and need no file.
  if (name == "GMT" || name == "UTC") return fixedZone(name);
  if (!isSafeZoneName(name)) return nullptr;
  const char* dir = std::getenv("TZDIR");
  // A non-empty $TZDIR replaces the default zone folder.
  const std::string root = dir && *dir ? dir : "/usr/share/zoneinfo";
  std::ifstream in(root + "/" + name, std::ios::binary);
  if (!in) return nullptr;
  // The whole file is read into memory; parseTZif returns nullptr for anything it cannot read.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseTZif(data, name);
}

std::mutex g_zonesMutex;
std::unordered_map<std::string, std::shared_ptr<const Impl>>& zoneCache() {
  // Allocated and never deleted, so it is not destroyed at exit and stays usable from code that
  // runs during static destruction.
  static auto* cache = new std::unordered_map<std::string, std::shared_ptr<const Impl>>();
  return *cache;
}

// Looks a zone up once per process; unknown names are remembered too.
std::shared_ptr<const Impl> cachedZone(const std::string& name, bool allowRule) {
  // The "rule:" prefix keeps device() lookups apart from named() ones, so named("CST-8") still
  // returns nullopt after device() has parsed it as a rule.
  const std::string key = allowRule ? "rule:" + name : name;
  // The lock is held across the disk load, so threads asking for the same new name at once load it
  // only once.
  std::lock_guard lock(g_zonesMutex);
  auto& cache = zoneCache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto impl = loadNamed(name);
  // A rule is tried only when no file matched. The zone built from it has no transitions, so
  // typeAt always goes through the footer.
  if (!impl && allowRule) {
    if (auto rule = RuleParser(name).parse()) {
      auto made = std::make_shared<Impl>();
      made->name = name;
      made->types.push_back({rule->stdOffset, false});
      made->footer = rule;
      impl = std::move(made);
    }
  }
  // nullptr is stored as well, so a missing name is looked up on disk only once per process.
  cache.emplace(key, impl);
  return impl;
}

}  // namespace

TimeZone TimeZone::gmt() {
  // Built once and shared by every GMT TimeZone.
  static const auto impl = fixedZone("GMT");
  return TimeZone(impl);
}

std::optional<TimeZone> TimeZone::named(const std::string& name) {
  if (auto impl = cachedZone(name, false)) return TimeZone(std::move(impl));
  return std::nullopt;
}

// The clock is asked on every call and the cache keeps repeat calls cheap, so a change of the
// device zone takes effect on the next call.
TimeZone TimeZone::device() {
  // A $TZ may also hold a bare POSIX rule ("CST-8"); anything unreadable falls back to GMT.
  if (auto impl = cachedZone(RunLoop::main().clock().deviceZone(), true)) return TimeZone(std::move(impl));
  return gmt();
}

// impl_ is never null: every factory passes either a loaded Impl or the GMT one.
const std::string& TimeZone::name() const { return impl_->name; }
int TimeZone::secondsFromGMT(Date at) const { return impl_->typeAt(at).offset; }
bool TimeZone::isDaylightSavingTime(Date at) const { return impl_->typeAt(at).dst; }

// ---- Calendar

int daysInMonth(int year, int month) { return month >= 1 && month <= 12 ? monthLength(year, month) : 0; }

DateComponents components(Date d, const TimeZone& zone) {
  // The fraction is dropped first, so components gives whole seconds only; format adds the
  // fraction back itself for "S".
  const double local = std::floor(d) + zone.secondsFromGMT(d);
  const auto secs = static_cast<int64_t>(local);
  // floorDiv puts negative times on the previous day: -0.5 becomes -1, which is day -1 at 86399
  // seconds, that is 23:59:59.
  const int64_t days = floorDiv(secs, kDay);
  const int64_t inDay = secs - days * kDay;
  DateComponents c;
  int64_t year;
  civilFromDays(days, year, c.month, c.day);
  c.year = static_cast<int>(year);
  c.hour = static_cast<int>(inDay / 3600);
  c.minute = static_cast<int>(inDay / 60 % 60);
  c.second = static_cast<int>(inDay % 60);
  c.weekday = weekday0(days) + 1;
  // Weeks start on Sunday; week 1 of a year is the week holding 1 January, so the last days of
  // December can fall in week 1 of the next year.
  const int64_t weekStart = days - weekday0(days);
  const int64_t nextJan1 = daysFromCivil(year + 1, 1, 1);
  // A week whose Saturday reaches 1 January of the next year is week 1. Example 2024-12-31: the
  // week starts on Sunday 29 December, and 29 + 6 reaches 4 January 2025.
  if (weekStart + 6 >= nextJan1) {
    c.weekOfYear = 1;
  } else {
    const int64_t jan1 = daysFromCivil(year, 1, 1);
    // Weeks are counted from the Sunday on or before 1 January. Example 2024-12-28: that Sunday is
    // 2023-12-31, which is 357 days before 22 December, so 357 / 7 + 1 = 52.
    c.weekOfYear = static_cast<int>((weekStart - (jan1 - weekday0(jan1))) / 7 + 1);
  }
  const int64_t first = daysFromCivil(year, c.month, 1);
  // The row in a calendar grid that starts on Sunday: 1 March 2024 is a Friday (5), so 15 March
  // gives (14 + 5) / 7 + 1 = 3.
  c.weekOfMonth = (c.day - 1 + weekday0(first)) / 7 + 1;
  c.nthWeekday = (c.day - 1) / 7 + 1;
  return c;
}

Date dateFrom(const DateComponents& c, const TimeZone& zone) {
  // The month is folded into the year with floorDiv, so month 13 of 2023 becomes January 2024 and
  // month 0 of 2024 becomes December 2023. Days, hours and minutes are added linearly, so they
  // carry over as well.
  const int64_t months = int64_t(c.year) * 12 + (c.month - 1);
  const int64_t days = daysFromCivil(floorDiv(months, 12), static_cast<int>(floorMod(months, 12)) + 1, 1) + c.day - 1;
  const double local = double(days) * kDay + double(c.hour) * 3600 + double(c.minute) * 60 + c.second;
  // The wall-clock time may occur twice (clocks set back: the earlier one wins) or not at all (clocks
  // set forward: the time moves past the gap, as a clock on the wall would read it).
  const int before = zone.secondsFromGMT(local - kDay);
  const int after = zone.secondsFromGMT(local + kDay);
  const double early = local - before, late = local - after;
  // A candidate counts only if the zone really has the offset it assumed at that instant.
  const bool earlyOk = zone.secondsFromGMT(early) == before, lateOk = zone.secondsFromGMT(late) == after;
  // In an overlap both candidates hold. Example New York 2024-11-03 01:30: the -4h candidate is
  // 05:30Z and the -5h one is 06:30Z, and min picks the EDT one.
  if (earlyOk && lateOk) return std::min(early, late);
  if (lateOk) return late;
  // In a gap neither candidate holds. The early one reads the wall time with the offset from
  // before the gap: 02:30 with -5h is 07:30Z, which is shown as 03:30 EDT.
  return early;
}

// ---- Formatting

namespace {

// Indexed by weekday0, Sunday first.
constexpr std::array<const char*, 7> kShortWeekdays = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
constexpr std::array<const char*, 7> kLongWeekdays = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Only these letters form fields; any other letter in a pattern stands for itself.
bool isFieldLetter(char ch) { return std::string_view("yMdHhmsSaE").find(ch) != std::string_view::npos; }

// Zeros are inserted after the minus sign. The width pads but never truncates, so a five-digit
// year with "yyyy" stays five digits.
void appendNumber(std::string& out, int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (int(digits.size()) < width) out.append(size_t(width) - digits.size(), '0');
  out += digits;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, TimeZone zone) : pattern_(std::move(pattern)), zone_(std::move(zone)) {
  const std::string& p = pattern_;
  auto literal = [&](std::string_view text) {
    // Consecutive literal pieces merge into one token, which keeps multi-byte characters such as 年
    // together and lets parse match them with a single prefix comparison.
    if (tokens_.empty() || tokens_.back().letter != 0) tokens_.push_back({});
    tokens_.back().literal += text;
  };
  for (size_t i = 0; i < p.size();) {
    const char ch = p[i];
    if (ch == '\'') {
      // Outside quotes, '' is one literal quote mark.
      if (i + 1 < p.size() && p[i + 1] == '\'') {
        literal("'");
        i += 2;
        continue;
      }
      size_t j = i + 1;
      std::string text;
      while (j < p.size()) {
        if (p[j] == '\'') {
          // Inside quoted text, '' is a quote mark. An unterminated quote takes the rest of the
          // pattern, and the loop ends because i moves past the end.
          if (j + 1 < p.size() && p[j + 1] == '\'') {
            text += '\'';
            j += 2;
            continue;
          }
          break;
        }
        text += p[j++];
      }
      literal(text);
      i = j + 1;
    } else if (isFieldLetter(ch)) {
      size_t j = i;
      while (j < p.size() && p[j] == ch) ++j;
      tokens_.push_back({ch, int(j - i), {}});
      i = j;
    } else {
      // Each remaining byte is literal, including the single bytes of UTF-8 characters, which
      // literal then joins up.
      literal(std::string_view(p).substr(i, 1));
      ++i;
    }
  }
}

std::string DateFormatter::format(Date d) const {
  // The components are computed once and shared by every token.
  const DateComponents c = components(d, zone_);
  std::string out;
  out.reserve(pattern_.size() + 8);
  for (const Token& t : tokens_) {
    switch (t.letter) {
      case 0: out += t.literal; break;
      // "yy" prints the year modulo 100 (floorMod keeps it in 0..99), padded to two digits; every
      // other count prints the full year.
      case 'y': appendNumber(out, t.count == 2 ? floorMod(c.year, 100) : c.year, t.count); break;
      case 'M': appendNumber(out, c.month, t.count); break;
      case 'd': appendNumber(out, c.day, t.count); break;
      case 'H': appendNumber(out, c.hour, t.count); break;
      // On the 12-hour clock, hours 0 and 12 both show as 12.
      case 'h': appendNumber(out, c.hour % 12 == 0 ? 12 : c.hour % 12, t.count); break;
      case 'm': appendNumber(out, c.minute, t.count); break;
      case 's': appendNumber(out, c.second, t.count); break;
      case 'S': {
        const double frac = d - std::floor(d);
        // The fraction is truncated to count digits, with the power capped at 9: 0.25 with "SSS"
        // gives 250.
        appendNumber(out, static_cast<int64_t>(frac * std::pow(10.0, std::min(t.count, 9))), t.count);
        break;
      }
      case 'a': out += c.hour < 12 ? "上午" : "下午"; break;
      // Four or more E letters give the long names, fewer give the short ones.
      case 'E': out += (t.count >= 4 ? kLongWeekdays : kShortWeekdays)[size_t(c.weekday - 1)]; break;
    }
  }
  return out;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
  DateComponents c;
  c.year = 1970, c.month = 1, c.day = 1;
  // hour12 = -1 means no "h" field has been read; weekday 0 means no "E" field has been read.
  int hour12 = -1, weekday = 0;
  std::optional<bool> pm;
  double fraction = 0;
  size_t i = 0;
  // Reads ASCII digits only, greedily up to maxCount, so full-width digits fail.
  auto digits = [&](int minCount, int maxCount) -> std::optional<int64_t> {
    int64_t v = 0;
    int n = 0;
    while (i < text.size() && n < maxCount && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0'), ++n;
    if (n < minCount) return std::nullopt;
    return v;
  };
  auto eat = [&](std::string_view word) {
    // substr clamps at the end of the text, so a word longer than what remains simply fails to
    // match.
    if (text.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  };
  for (const Token& t : tokens_) {
    if (t.letter == 0) {
      if (!eat(t.literal)) return std::nullopt;
      continue;
    }
    if (t.letter == 'a') {
      // Besides 上午/下午, only AM/PM in all capitals or all lower case are accepted.
      if (eat("上午") || eat("AM") || eat("am")) pm = false;
      else if (eat("下午") || eat("PM") || eat("pm")) pm = true;
      else return std::nullopt;
      continue;
    }
    if (t.letter == 'E') {
      // For each weekday the long name is tried before the short one, and the loop stops at the
      // first match.
      for (int w = 0; w < 7 && !weekday; ++w)
        if (eat(kLongWeekdays[size_t(w)]) || eat(kShortWeekdays[size_t(w)])) weekday = w + 1;
      if (!weekday) return std::nullopt;
      continue;
    }
    // A single letter takes 1 to 2 digits (y up to 4, S up to 3); a repeated letter takes exactly
    // count digits. The cap of 18 keeps v within int64_t.
    const int minCount = t.count == 1 ? 1 : t.count;
    const int maxCount = t.count == 1 ? (t.letter == 'y' ? 4 : t.letter == 'S' ? 3 : 2) : t.count;
    const size_t start = i;
    auto v = digits(minCount, std::min(maxCount, 18));
    if (!v) return std::nullopt;
    // Clamped so the value fits in an int; the range checks after the loop then judge it.
    const int n = static_cast<int>(*v > 2000000000 ? 2000000000 : *v);
    switch (t.letter) {
      // "yy" always means 2000 + n, so "23" is 2023; every other count takes the year as written.
      case 'y': c.year = t.count == 2 ? 2000 + n : n; break;
      case 'M': c.month = n; break;
      case 'd': c.day = n; break;
      // An "H" field overrides any earlier "h" field.
      case 'H': c.hour = n; hour12 = -1; break;
      // The hour is only combined with the "a" field after the loop, so "h" and "a" may come in
      // either order in the pattern.
      case 'h': hour12 = n; break;
      case 'm': c.minute = n; break;
      case 's': c.second = n; break;
      // The divisor uses the number of digits actually read: "25" with "S" gives 0.25, and so does
      // "250" with "SSS".
      case 'S': fraction = double(*v) / std::pow(10.0, double(i - start)); break;
    }
    if (t.letter == 'h' && (n < 1 || n > 12)) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // 12 AM gives hour 0 and 12 PM hour 12. An "h" field with no "a" field is taken as AM.
  if (hour12 >= 0) c.hour = hour12 % 12 + (pm.value_or(false) ? 12 : 0);
  // Unlike dateFrom, parse does not carry over: "24:00:00" and "02-30" are rejected here.
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > monthLength(c.year, c.month) || c.hour > 23 ||
      c.minute > 59 || c.second > 59)
    return std::nullopt;
  // A weekday name in the text must agree with the date it accompanies.
  if (weekday && weekday0(daysFromCivil(c.year, c.month, c.day)) + 1 != weekday) return std::nullopt;
  return dateFrom(c, zone_) + fraction;
}

}  // namespace base
