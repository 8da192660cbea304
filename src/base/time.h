#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A point in time: seconds since 1970-01-01 00:00:00 UTC (fractions allowed).
using Date = double;

// The current time on the main run loop's clock.
Date now();

class TimeZone {
 public:
  static TimeZone gmt();
  // "GMT", "UTC" or a name from the system's zone database (tzdata); nullopt when unknown.
  static std::optional<TimeZone> named(const std::string& name);
  // The device's zone, as the main run loop's clock reports it; a bare POSIX rule such as "CST-8" (a
  // possible $TZ) is understood too, and anything unknown gives GMT.
  static TimeZone device();

  const std::string& name() const;
  int secondsFromGMT(Date at) const;
  bool isDaylightSavingTime(Date at) const;
  bool operator==(const TimeZone& other) const { return name() == other.name(); }

  struct Impl;

 private:
  explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// Calendar fields in a zone (Gregorian). weekday: 1 Sunday ... 7 Saturday.
struct DateComponents {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int weekday = 0;
  int weekOfYear = 0, weekOfMonth = 0, nthWeekday = 0;
};

DateComponents components(Date d, const TimeZone& zone);
// Days in the month (1-12) of the Gregorian year.
int daysInMonth(int year, int month);
// The date with the given year ... second in the zone; out-of-range fields carry over (month 13 is
// January of the next year). The week fields are ignored.
Date dateFrom(const DateComponents& c, const TimeZone& zone);

// Formats and parses dates with the platform's pattern letters: yyyy, yy, MM, M, dd, d, HH, H, hh, mm,
// ss, SSS, a, EEE; any other text (such as 年, 月, 日, "-", ":", " ") stands for itself, and text in
// single quotes is literal. Parsing is strict: the whole text must match the pattern.
// Names follow the Chinese locale of the interface: "a" is 上午/下午 (AM/PM are accepted when parsing),
// "EEE" is 周日 ... 周六 and "EEEE" 星期日 ... 星期六. A field written once ("M", "d", "H") takes one or two
// digits; a repeated one ("MM", "yyyy") exactly as many digits as letters. "yy" reads as 20yy. Fields
// the pattern lacks default to 1970-01-01 00:00:00. Immutable once made, so one formatter may serve
// several threads.
class DateFormatter {
 public:
  DateFormatter(std::string pattern, TimeZone zone);
  std::string format(Date d) const;
  std::optional<Date> parse(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }
  const TimeZone& zone() const { return zone_; }

 private:
  struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
  };
  std::string pattern_;
  TimeZone zone_;
  std::vector<Token> tokens_;
};

}  // namespace base
