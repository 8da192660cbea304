/*
 * Shared helpers for hashing and URL escaping, mainland mobile-number checks, the server's
 * "/Date(ms+0800)/" texts, relative and calendar date arithmetic, JSON and request-field helpers,
 * and stored user defaults. The aaAdditions date texts are formatted in Asia/Shanghai.
 * QUTimeZoneCreation::timeZoneWithChinaSimple returns GMT, for code that keeps server wall clocks
 * unshifted. The UtilitiesExtensions functions that split a date into fields do so in the device
 * zone and take "now" from base::now.
 */
#include "model/foundation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "base/crypto/crypto.h"
#include "base/log.h"
#include "base/user_defaults.h"

namespace aaAdditions {

namespace {

const base::TimeZone& shanghai() {
  // Falls back to GMT when the zone database has no Asia/Shanghai; the zone is built once and
  // shared.
  static const base::TimeZone zone = base::TimeZone::named("Asia/Shanghai").value_or(base::TimeZone::gmt());
  return zone;
}

const base::DateFormatter& shanghaiLong() {
  static const base::DateFormatter f("yyyy-MM-dd HH:mm:ss", shanghai());
  return f;
}

// The milliseconds of "/Date(1700000000000+0800)/", as seconds.
std::optional<double> dateOfTimeText(std::string_view text) {
  constexpr std::string_view kPrefix = "/Date(";
  // Any text not starting with "/Date(" is rejected, an empty one included.
  if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const size_t plus = text.find('+', kPrefix.size());
  // A '+' must follow the digits, but the zone after it is never read. "/Date(1700000000000)/" and
  // a text with only a '-' offset give nullopt.
  if (plus == std::string_view::npos) return std::nullopt;
  std::string_view digits = text.substr(kPrefix.size(), plus - kPrefix.size());
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // At most seventeen digits bound the value the loop builds; an empty digit run, as in
  // "/Date(+0800)/", is rejected.
  if (digits.empty() || digits.size() > 17) return std::nullopt;
  double ms = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    ms = ms * 10 + (ch - '0');
  }
  // "/Date(1700000000000+0800)/" gives 1700000000 seconds; a leading '-' gives a date before 1970.
  return (negative ? -ms : ms) / 1000.0;
}

}  // namespace

// Hashes only up to the first NUL byte. A text without one is hashed whole, because find returns
// npos and substr then takes everything.
std::string md5(std::string_view text) { return base::crypto::md5Hex(text.substr(0, text.find('\0'))); }

std::string URLEncodedString(std::string_view text) {
  // ASCII letters, digits and these marks pass through. '%' is among them, so existing escapes are
  // kept, and '?', '&', '=' and '#' keep queries and fragments intact.
  static constexpr std::string_view kKept = "!$&'()*+,-./:;=?@_~%#[]";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    // Bytes 0x80 and above are always escaped, so each byte of a UTF-8 character becomes its own
    // group.
    if (alnum || (byte < 0x80 && kKept.find(ch) != std::string_view::npos)) {
      out += ch;
    } else {
      out += '%';
      // The high nibble comes first, in uppercase hex: a space (0x20) gives "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string base64encode(std::string_view text) { return base::crypto::base64Encode(text); }

bool isMobileNumber(std::string_view text) {
  // Each pattern must match the whole text: eleven digits beginning with 1. The text is accepted
  // when any one of them matches.
  static const std::regex patterns[] = {
      std::regex(R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)"),
      std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
      std::regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
      std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
  };
  for (const auto& pattern : patterns)
    if (std::regex_match(text.begin(), text.end(), pattern)) return true;
  return false;
}

bool isNomalMobileNumber(std::string_view text) {
  // One or more of the listed three-digit prefixes, then exactly eight digits. Every prefix has three
  // digits, so the text splits one way only; a scan answers for a text of any length, where the regex
  // engine recursed once per prefix and a pasted number of a few thousand digits overflowed the stack.
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto listedPrefix = [&](std::string_view p) {
    // p[0] and p[2] are checked here; p[1] is checked by the switch, whose default rejects
    // anything not listed, letters included.
    if (p[0] != '1' || !digit(p[2])) return false;
    switch (p[1]) {
      case '3': case '8': return true;         // 130-139, 180-189
      case '4': return p[2] != '0';            // 141-149
      case '5': return p[2] != '4';            // 150-153, 155-159
      case '7': return p[2] == '7';            // 177
      default: return false;
    }
  };
  // "13912345678" has 11 characters: one prefix, "139", before the last eight digits. 14
  // characters hold two prefixes, while 12 or 13 cannot split and are rejected at once.
  if (text.size() < 11 || (text.size() - 8) % 3 != 0) return false;
  const std::size_t digitsAt = text.size() - 8;
  for (std::size_t i = 0; i < digitsAt; i += 3)
    if (!listedPrefix(text.substr(i, 3))) return false;
  // The last eight must all be digits; the prefixes were checked three at a time above.
  return std::all_of(text.begin() + std::ptrdiff_t(digitsAt), text.end(), digit);
}

std::optional<std::string> dateStringWithLongFormat(std::string_view text, bool longFormat) {
  auto date = dateOfTimeText(text);
  if (!date) return std::nullopt;
  // The date is formatted in Asia/Shanghai. From position 5, 11 characters are "MM-dd HH:mm"; from
  // position 11, 5 are "HH:mm".
  const std::string full = shanghaiLong().format(*date);  // "yyyy-MM-dd HH:mm:ss"
  return longFormat ? full.substr(5, 11) : full.substr(11, 5);
}

std::optional<std::string> hanZiDateString(std::string_view text) {
  auto date = dateOfTimeText(text);
  if (!date) return std::nullopt;
  base::DateComponents today = base::components(base::now(), shanghai());
  // This builds midnight in Shanghai today; the 86400-second windows after and before it are today
  // and yesterday.
  today.hour = today.minute = today.second = 0;
  const base::Date startOfToday = base::dateFrom(today, shanghai());
  const std::string full = shanghaiLong().format(*date);
  if (*date >= startOfToday && *date < startOfToday + 86400) return "今天 " + full.substr(11, 5);
  if (*date >= startOfToday - 86400 && *date < startOfToday) return "昨天 " + full.substr(11, 5);
  // Older dates and dates after today show "MM-dd HH:mm".
  return full.substr(5, 11);
}

std::optional<std::string> timeIntervalStringWithFormatterString(std::string_view text, const std::string& format) {
  // The text is read in GMT through timeZoneWithChinaSimple and written as milliseconds with a
  // fixed "+0800" suffix; nullopt when the text does not fit the format.
  auto date = base::DateFormatter(format, QUTimeZoneCreation::timeZoneWithChinaSimple()).parse(text);
  if (!date) return std::nullopt;
  char buf[64];
  // %.0f gives whole milliseconds: 1700000000 seconds becomes "/Date(1700000000000+0800)/".
  std::snprintf(buf, sizeof buf, "/Date(%.0f+0800)/", *date * 1000.0);
  return std::string(buf);
}

std::string localDateStringWithTimeInterval(double secondsSince1970) {
  // Shown in the device zone, unlike the Shanghai texts above.
  return base::DateFormatter("MM月dd日 HH:mm", base::TimeZone::device()).format(secondsSince1970);
}

std::optional<std::string> LastLognDateWithStr(std::string_view text) {
  auto date = shanghaiLong().parse(text);
  if (!date) return std::nullopt;
  // fabs makes a future date read the same as one equally far in the past.
  const double distance = std::fabs(base::now() - *date);
  constexpr double kDay = 86400;
  // Counts are truncated: 5400 seconds gives "1小时前", and 45 days gives "1月", months being 30 days
  // and years 365.
  auto count = [&](double unit, const char* suffix) { return std::to_string(long(distance / unit)) + suffix; };
  if (distance < 60) return "现在";
  if (distance < 3600) return count(60, "分钟前");
  if (distance < kDay) return count(3600, "小时前");
  if (distance < 30 * kDay) return count(kDay, "天前");
  if (distance < 365 * kDay) return count(30 * kDay, "月");
  return count(365 * kDay, "年");
}

}  // namespace aaAdditions

namespace QUTimeZoneCreation {

// Returns GMT, so formatters built on it read and write server wall-clock texts without shifting
// them.
base::TimeZone timeZoneWithChinaSimple() { return base::TimeZone::gmt(); }

}  // namespace QUTimeZoneCreation

namespace UtilitiesExtensions {

namespace {

constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kWeek = 604800;

base::DateComponents fieldsOf(Date date) { return base::components(date, base::TimeZone::device()); }

// Truncates toward zero: -90 seconds is -1 minute, not -2.
long truncated(double seconds, double unit) { return static_cast<long>(std::trunc(seconds / unit)); }

// The date `months` and `days` after the calendar date of `c`, keeping its time of day; a day
// past the end of the target month (31 January plus a month) moves back to that month's last day.
Date calendarAdd(base::DateComponents c, int months, int days) {
  // Months are counted from year 0 so that years carry. For a negative total the year division
  // rounds down, so a total of -1 gives year -1 and month 12.
  const int total = c.year * 12 + (c.month - 1) + months;
  c.year = total >= 0 ? total / 12 : (total - 11) / 12;
  c.month = total - c.year * 12 + 1;
  // The day is clamped to the target month first, and `days` is added after.
  c.day = std::min(c.day, base::daysInMonth(c.year, c.month)) + days;
  return base::dateFrom(c, base::TimeZone::device());
}

}  // namespace

// These add fixed steps of 86400, 3600 or 60 seconds rather than calendar days, so across a
// daylight-saving change the local time of day moves.
Date dateWithDaysFromNow(int days) { return base::now() + days * kDay; }
Date dateWithDaysBeforeNow(int days) { return base::now() - days * kDay; }
Date dateWithHoursFromNow(int hours) { return base::now() + hours * kHour; }
Date dateWithHoursBeforeNow(int hours) { return base::now() - hours * kHour; }
Date dateWithMinutesFromNow(int minutes) { return base::now() + minutes * kMinute; }
Date dateWithMinutesBeforeNow(int minutes) { return base::now() - minutes * kMinute; }
Date dateWithDaysFromDateDays(Date date, int days) { return date + days * kDay; }
Date dateWithDaysBeforeDateDays(Date date, int days) { return date - days * kDay; }
Date dateWithDaysFromDateHours(Date date, int hours) { return date + hours * kHour; }
Date dateWithDaysBeforeDateHours(Date date, int hours) { return date - hours * kHour; }
Date dateWithDaysFromDateMinutes(Date date, int minutes) { return date + minutes * kMinute; }
Date dateWithDaysBeforeDateMinutes(Date date, int minutes) { return date - minutes * kMinute; }
Date dateTomorrow() { return dateWithDaysFromNow(1); }
Date dateYesterday() { return dateWithDaysBeforeNow(1); }

bool isEqualToDateIgnoringTime(Date date, Date other) {
  // Compares calendar dates in the device zone, so two instants a minute apart can differ across
  // midnight.
  const auto a = fieldsOf(date), b = fieldsOf(other);
  return a.year == b.year && a.month == b.month && a.day == b.day;
}
bool isToday(Date date) { return isEqualToDateIgnoringTime(date, base::now()); }
bool isTomorrow(Date date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool isYesterday(Date date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }
bool isSameWeekAsDate(Date date, Date other) {
  // Week numbers repeat each year, so the two dates must also lie less than a week apart.
  return fieldsOf(date).weekOfYear == fieldsOf(other).weekOfYear && std::fabs(date - other) < kWeek;
}
bool isThisWeek(Date date) { return isSameWeekAsDate(date, base::now()); }
bool isNextWeek(Date date) { return isSameWeekAsDate(date, base::now() + kWeek); }
bool isLastWeek(Date date) { return isSameWeekAsDate(date, base::now() - kWeek); }
bool isSameYearAsDate(Date date, Date other) { return fieldsOf(date).year == fieldsOf(other).year; }
bool isThisYear(Date date) { return isSameYearAsDate(date, base::now()); }
bool isNextYear(Date date) { return fieldsOf(date).year == fieldsOf(base::now()).year + 1; }
bool isLastYear(Date date) { return fieldsOf(date).year == fieldsOf(base::now()).year - 1; }
bool isEarlierThanDate(Date date, Date other) { return date < other; }
bool isLaterThanDate(Date date, Date other) { return date > other; }

Date dateByAddingDays(Date date, int days) { return date + days * kDay; }
Date dateBySubtractingDays(Date date, int days) { return date - days * kDay; }
Date dateByAddingHours(Date date, int hours) { return date + hours * kHour; }
Date dateBySubtractingHours(Date date, int hours) { return date - hours * kHour; }
Date dateByAddingMinutes(Date date, int minutes) { return date + minutes * kMinute; }
Date dateBySubtractingMinutes(Date date, int minutes) { return date - minutes * kMinute; }

Date dateAtStartOfDay(Date date) {
  auto c = fieldsOf(date);
  c.hour = c.minute = c.second = 0;
  return base::dateFrom(c, base::TimeZone::device());
}

base::DateComponents componentsWithOffsetFromDate(Date date, Date from) {
  // The code works from the earlier date to the later one; every field is negated at the end when
  // `date` is before `from`.
  const int sign = date >= from ? 1 : -1;
  const Date early = std::min(date, from), late = std::max(date, from);
  const base::DateComponents start = fieldsOf(early), end = fieldsOf(late);
  int months = (end.year - start.year) * 12 + end.month - start.month;
  // The field difference can overshoot. From 31 January 10:00 to 1 March 09:00 it counts 2 months,
  // but 31 March lies after 1 March, so months drops to 1 and the anchor becomes 28 February 10:00
  // after the clamp.
  if (calendarAdd(start, months, 0) > late) --months;
  // First guess in 86400-second days, corrected both ways below, since days around a
  // daylight-saving change differ in length; in the example, 23 hours give 0 days.
  int days = static_cast<int>((late - calendarAdd(start, months, 0)) / kDay);
  while (days > 0 && calendarAdd(start, months, days) > late) --days;
  while (calendarAdd(start, months, days + 1) <= late) ++days;
  base::DateComponents d;
  // d.year holds the whole years of the month count, and d.month the months left over.
  d.year = months / 12, d.month = months % 12, d.day = days;
  // The remainder in whole seconds; in the example 23 hours, so the result is 1 month, 0 days and
  // 23 hours.
  const auto rest = static_cast<long>(std::floor(late - calendarAdd(start, months, days)));
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  d.year *= sign, d.month *= sign, d.day *= sign, d.hour *= sign, d.minute *= sign, d.second *= sign;
  return d;
}

long minutesAfterDate(Date date, Date other) { return truncated(date - other, kMinute); }
long minutesBeforeDate(Date date, Date other) { return truncated(other - date, kMinute); }
long hoursAfterDate(Date date, Date other) { return truncated(date - other, kHour); }
long hoursBeforeDate(Date date, Date other) { return truncated(other - date, kHour); }
long daysAfterDate(Date date, Date other) { return truncated(date - other, kDay); }
long daysBeforeDate(Date date, Date other) { return truncated(other - date, kDay); }

// Adding half an hour rounds to the nearest hour: 10:30 gives 11 and 10:29 gives 10.
int nearestHour(Date date) { return fieldsOf(date + 30 * kMinute).hour; }
int hour(Date date) { return fieldsOf(date).hour; }
int minute(Date date) { return fieldsOf(date).minute; }
int seconds(Date date) { return fieldsOf(date).second; }
int day(Date date) { return fieldsOf(date).day; }
int month(Date date) { return fieldsOf(date).month; }
int weekOfMonth(Date date) { return fieldsOf(date).weekOfMonth; }
int weekOfYear(Date date) { return fieldsOf(date).weekOfYear; }
int weekday(Date date) { return fieldsOf(date).weekday; }
int nthWeekday(Date date) { return fieldsOf(date).nthWeekday; }
int year(Date date) { return fieldsOf(date).year; }

}  // namespace UtilitiesExtensions

namespace QUAdditions {

std::optional<nlohmann::json> objectWithKey(const nlohmann::json& dict, std::string_view key) {
  // nullopt for a non-object, a missing key or a JSON null; any other value is returned as a copy.
  if (!dict.is_object()) return std::nullopt;
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return std::nullopt;
  return *it;
}

void setNeedStr(base::Fields& dict, const std::optional<std::string>& text, const std::string& key) {
  // A nil text is written as "", so the key is always present.
  dict[key] = text.value_or(std::string());
}

void setValidStr(base::Fields& dict, const std::optional<std::string>& text, const std::string& key) {
  // A nil or empty text leaves the key out, and any earlier value under it stays.
  if (text && !text->empty()) dict[key] = *text;
}

void setInt(base::Fields& dict, int value, const std::string& key) { dict[key] = std::to_string(value); }

}  // namespace QUAdditions

namespace BVJSONString {

std::string bv_jsonStringWithPrettyPrint(const nlohmann::json& value, bool prettyPrint) {
  try {
    // Indent of 2 when pretty, compact otherwise. dump throws on a string that is not valid UTF-8,
    // among other errors.
    return value.dump(prettyPrint ? 2 : -1);
  } catch (const nlohmann::json::exception& e) {
    base::logLine(std::string("bv_jsonStringWithPrettyPrint: error: ") + e.what());
    // The fallback keeps the value's kind, so callers still get parseable JSON for arrays and
    // objects.
    if (value.is_array()) return "[]";
    if (value.is_object()) return "{}";
    return "";
  }
}

}  // namespace BVJSONString

namespace NSUserDefaults_Additons {

namespace {
base::UserDefaults& store() { return base::UserDefaults::standard(); }
}  // namespace

// Each getter and setter reads or writes the standard store under its own fixed key.
std::optional<std::string> apiBaseURL() { return store().string(kApiBaseURL); }
void setApiBaseURL(const std::optional<std::string>& url) { store().setString(kApiBaseURL, url); }
std::optional<std::string> deviceID() { return store().string(kDeviceID); }
void setDeviceID(const std::optional<std::string>& id) { store().setString(kDeviceID, id); }
std::optional<std::string> userToken() { return store().string(kUserToken); }
void setUserToken(const std::optional<std::string>& token) { store().setString(kUserToken, token); }
double userLost() { return store().number(kUserLost); }
void setUserLost(double value) { store().setNumber(kUserLost, value); }
long long tablePageRow() { return store().integer(kTablePageRow); }
void setTablePageRow(long long rows) { store().setInteger(kTablePageRow, rows); }
long long successNumber() { return store().integer(kSuccessNumber); }
void setSuccessNumber(long long number) { store().setInteger(kSuccessNumber, number); }

void qu_registerDefaults() {
  // Registers starting values: a device id, 20 rows per table page and a success number of 200.
  store().registerDefaults({{kDeviceID, "pvnk744"}, {kTablePageRow, 20}, {kSuccessNumber, 200}});
}

}  // namespace NSUserDefaults_Additons
