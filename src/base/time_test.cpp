/*
 * Checks the time code against the system's zone files, read from $TZDIR or /usr/share/zoneinfo.
 * The checks cover formatting of one fixed instant in GMT and Asia/Shanghai, parsing back, and
 * strict rejection of near misses. They also cover offsets across daylight-saving changes and past
 * the end of a file's table, wall-clock gaps and overlaps, refused zone names, and the device zone
 * read through a ManualClock installed as the main run loop. The last checks cover concurrent
 * cache lookups, calendar week fields, carry-over of out-of-range fields and flooring of negative
 * times.
 */
#include "base/time.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/run_loop.h"

namespace base {
namespace {

// A missing zone is recorded as a failure but returns GMT, so the remaining cases of the test
// still run.
TimeZone zone(const std::string& name) {
  auto z = TimeZone::named(name);
  EXPECT_TRUE(z.has_value()) << name;
  return z.value_or(TimeZone::gmt());
}

// The .25 fraction exercises the "S" field; the other fields print the floored second.
constexpr Date kSample = 1700000000.25;  // 2023-11-14 22:13:20.25 GMT, a Tuesday

TEST(DateFormatter, FormatsEachPatternInItsZone) {
  struct Case {
    const char* pattern;
    const char* zone;
    const char* expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "GMT", "2023-11-14 22:13:20"},
      {"yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "2023-11-15 06:13:20"},
      {"yyyy-MM-dd HH:mm", "GMT", "2023-11-14 22:13"},
      {"yyyy-MM-dd", "Asia/Shanghai", "2023-11-15"},
      {"MM月dd日 HH:mm", "Asia/Shanghai", "11月15日 06:13"},
      {"MM-dd HH:mm", "GMT", "11-14 22:13"},
      {"HH:mm", "Asia/Shanghai", "06:13"},
      {"yyyy年M月d日", "Asia/Shanghai", "2023年11月15日"},
      {"M/d/yy h:mm a", "GMT", "11/14/23 10:13 下午"},
      {"h a", "Asia/Shanghai", "6 上午"},
      {"EEE EEEE", "GMT", "周二 星期二"},
      {"EEE", "Asia/Shanghai", "周三"},
      {"HH:mm:ss.SSS", "GMT", "22:13:20.250"},
      {"'at' HH 'o''clock' ''", "GMT", "at 22 o'clock '"},
      {"", "GMT", ""},
  };
  // A fresh formatter is built for each case, so each pattern is tokenized on its own.
  for (const auto& c : cases) {
    DateFormatter f(c.pattern, zone(c.zone));
    EXPECT_EQ(f.format(kSample), c.expected) << c.pattern << " in " << c.zone;
  }
}

// The expected values are whole seconds: fields a pattern lacks default to zero, or to 1970-01-01
// when there is no date at all.
TEST(DateFormatter, ParsesWhatItFormats) {
  struct Case {
    const char* pattern;
    const char* zone;
    const char* text;
    Date expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "GMT", "2023-11-14 22:13:20", 1700000000},
      {"yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "2023-11-15 06:13:20", 1700000000},
      {"yyyy-MM-dd HH:mm", "GMT", "2023-11-14 22:13", 1699999980},
      {"yyyy-MM-dd", "GMT", "2023-11-14", 1699920000},
      {"yyyy-M-d H:m", "GMT", "2023-11-14 22:13", 1699999980},
      {"yyyy-M-d", "GMT", "2023-1-2", 1672617600},
      {"MM月dd日 HH:mm", "GMT", "11月14日 22:13", 27468780},  // no year: 1970
      {"M/d/yy h:mm a", "GMT", "11/14/23 10:13 下午", 1699999980},
      {"M/d/yy h:mm a", "GMT", "11/14/23 12:13 AM", 1699920780},
      {"HH:mm:ss.SSS", "GMT", "00:00:01.250", 1.25},
      {"EEE yyyy-MM-dd", "GMT", "周二 2023-11-14", 1699920000},
      {"'at' HH 'o''clock'", "GMT", "at 05 o'clock", 18000},
  };
  for (const auto& c : cases) {
    // Each pattern and zone pair is parsed with a fresh formatter, as in the formatting test.
    DateFormatter f(c.pattern, zone(c.zone));
    auto parsed = f.parse(c.text);
    // ASSERT stops the test at the first text that fails to parse, before the value is
    // dereferenced.
    ASSERT_TRUE(parsed.has_value()) << c.pattern << " / " << c.text;
    EXPECT_DOUBLE_EQ(*parsed, c.expected) << c.pattern << " / " << c.text;
  }
}

TEST(DateFormatter, StrictParseRejectsNearMisses) {
  DateFormatter full("yyyy-MM-dd HH:mm:ss", TimeZone::gmt());
  // In order: missing seconds, trailing text, a leading space, one month digit where two are
  // required, 30 February, 29 February in a non-leap year, month 13, hour 24, minute 60, second
  // 60, empty text, no separators, and full-width digits.
  for (const char* text : {"2024-01-02 10:00", "2024-01-02 10:00:00x", " 2024-01-02 10:00:00", "2024-1-02 10:00:00",
                           "2024-02-30 10:00:00", "2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-01-02 24:00:00",
                           "2024-01-02 10:60:00", "2024-01-02 10:00:60", "", "20240102100000", "２０２４-01-02 10:00:00"}) {
    EXPECT_FALSE(full.parse(text).has_value()) << text;
  }
  // 29 February is accepted in a leap year.
  EXPECT_TRUE(full.parse("2024-02-29 23:59:59").has_value());
  // 2023-11-14 is a Tuesday, so a Wednesday name is rejected.
  EXPECT_FALSE(DateFormatter("EEE yyyy-MM-dd", TimeZone::gmt()).parse("周三 2023-11-14").has_value());
  // With "h", 13 is out of range whatever the "a" field says.
  EXPECT_FALSE(DateFormatter("h:mm a", TimeZone::gmt()).parse("13:00 PM").has_value());
}

TEST(TimeZone, OffsetsFollowDaylightSavingIncludingPastTheTable) {
  const TimeZone ny = zone("America/New_York");
  EXPECT_EQ(ny.name(), "America/New_York");
  EXPECT_EQ(ny.secondsFromGMT(1719792000), -4 * 3600);  // 2024-07-01
  EXPECT_EQ(ny.secondsFromGMT(1704067200), -5 * 3600);  // 2024-01-01
  // The March change happens at 07:00Z; one second earlier is still EST.
  EXPECT_EQ(ny.secondsFromGMT(1710054000 - 1), -5 * 3600);  // 2024-03-10 06:59:59 GMT
  EXPECT_EQ(ny.secondsFromGMT(1710054000), -4 * 3600);
  EXPECT_TRUE(ny.isDaylightSavingTime(1710054000));
  EXPECT_EQ(ny.secondsFromGMT(1730613600 - 1), -4 * 3600);  // 2024-11-03 05:59:59 GMT
  EXPECT_EQ(ny.secondsFromGMT(1730613600), -5 * 3600);
  // Years beyond the file's table come from its rule.
  EXPECT_EQ(ny.secondsFromGMT(4118083200), -4 * 3600);  // 2100-07-01
  // Standard time in 2100 also comes from the footer rule.
  EXPECT_EQ(ny.secondsFromGMT(4103654400), -5 * 3600);  // 2100-01-15
  // Before the first transition: local mean time.
  EXPECT_EQ(ny.secondsFromGMT(-3000000000.0), -17762);

  // Here the rule's start date comes after its end date, which exercises the branch where DST
  // spans the new year.
  const TimeZone sydney = zone("Australia/Sydney");  // summer time spans the new year
  EXPECT_EQ(sydney.secondsFromGMT(4103654400), 11 * 3600);
  EXPECT_EQ(sydney.secondsFromGMT(4118083200), 10 * 3600);

  const TimeZone shanghai = zone("Asia/Shanghai");
  EXPECT_EQ(shanghai.secondsFromGMT(kSample), 8 * 3600);
  // Shanghai's footer has no DST, so the offset stays at +8h past the table.
  EXPECT_EQ(shanghai.secondsFromGMT(4118083200), 8 * 3600);
  EXPECT_EQ(TimeZone::gmt().secondsFromGMT(kSample), 0);
  EXPECT_EQ(TimeZone::gmt().name(), "GMT");
}

TEST(TimeZone, WallClockTimesInGapsAndOverlaps) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", zone("America/New_York"));
  // Neither candidate offset holds inside the gap, so the pre-gap offset is used.
  EXPECT_EQ(f.parse("2024-03-10 02:30:00"), 1710055800);  // skipped: reads as 03:30 EDT
  EXPECT_EQ(f.format(1710055800), "2024-03-10 03:30:00");
  EXPECT_EQ(f.parse("2024-11-03 01:30:00"), 1730611800);  // twice: the first (EDT) one
  // 12:00 EDT is 16:00Z.
  EXPECT_EQ(f.parse("2024-07-01 12:00:00"), 1719792000 + 16 * 3600);
}

TEST(TimeZone, UnknownAndUnsafeNames) {
  // Each name is refused, either by the name check or because no file exists for it.
  for (const char* name : {"Mars/Olympus", "", "../../etc/passwd", "/etc/localtime", "Asia/../Asia/Shanghai", "a b"})
    EXPECT_FALSE(TimeZone::named(name).has_value()) << name;
  // UTC is built in and needs no file.
  EXPECT_EQ(TimeZone::named("UTC")->secondsFromGMT(kSample), 0);
}

TEST(TimeZone, DeviceZoneComesFromTheClock) {
  auto clock = std::make_shared<ManualClock>(kSample, "America/New_York");
  // Installs a main run loop with a manual clock, which both now() and device() read; the last
  // line removes it again.
  RunLoop::setMain(std::make_shared<RunLoop>(clock));
  EXPECT_DOUBLE_EQ(now(), kSample);
  EXPECT_EQ(TimeZone::device().name(), "America/New_York");
  clock->setDeviceZone("CST-8");  // a bare rule in $TZ
  // "CST-8" is not a zone file, so device() builds a zone from the rule.
  EXPECT_EQ(TimeZone::device().secondsFromGMT(kSample), 8 * 3600);
  clock->setDeviceZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(TimeZone::device().secondsFromGMT(4118083200), -4 * 3600);
  clock->setDeviceZone("Nowhere/Special");
  // An unknown name with no valid rule falls back to GMT.
  EXPECT_EQ(TimeZone::device().name(), "GMT");
  RunLoop::setMain(nullptr);
}

// Eight threads each look up three names, so every lookup succeeding gives 24.
TEST(TimeZone, ConcurrentLookups) {
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (const char* name : {"Europe/Berlin", "Asia/Tokyo", "America/Chicago"})
        if (TimeZone::named(name)) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found, 24);
}

TEST(Calendar, ComponentsAndWeekFields) {
  const TimeZone gmt = TimeZone::gmt();
  struct Case {
    int y, m, d;
    int weekday, weekOfYear, weekOfMonth, nthWeekday;
  } cases[] = {
      {2024, 1, 1, 2, 1, 1, 1},     // Monday; week 1 holds 1 January
      {2024, 1, 6, 7, 1, 1, 1},     // Saturday
      {2024, 1, 7, 1, 2, 2, 1},     // Sunday starts week 2
      {2024, 3, 15, 6, 11, 3, 3},   // third Friday of March
      {2024, 12, 28, 7, 52, 4, 4},
      {2024, 12, 31, 3, 1, 5, 5},   // the week of 1 January 2025
      {2023, 1, 1, 1, 1, 1, 1},
      {1969, 12, 31, 4, 1, 5, 5},
  };
  for (const auto& c : cases) {
    DateComponents in;
    // 13:00 keeps the round trip inside the intended day.
    in.year = c.y, in.month = c.m, in.day = c.d, in.hour = 13;
    const DateComponents out = components(dateFrom(in, gmt), gmt);
    EXPECT_EQ(out.year, c.y);
    EXPECT_EQ(out.month, c.m);
    EXPECT_EQ(out.day, c.d);
    EXPECT_EQ(out.hour, 13);
    EXPECT_EQ(out.weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out.weekOfYear, c.weekOfYear) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out.weekOfMonth, c.weekOfMonth) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out.nthWeekday, c.nthWeekday) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(Calendar, OutOfRangeFieldsCarryOver) {
  const TimeZone gmt = TimeZone::gmt();
  const DateFormatter f("yyyy-MM-dd HH:mm:ss", gmt);
  DateComponents c;
  c.year = 2023, c.month = 13, c.day = 1;
  EXPECT_EQ(f.format(dateFrom(c, gmt)), "2024-01-01 00:00:00");
  c.year = 2024, c.month = 3, c.day = 0;
  EXPECT_EQ(f.format(dateFrom(c, gmt)), "2024-02-29 00:00:00");
  c.year = 2024, c.month = 1, c.day = 31, c.hour = 25, c.minute = -1;
  EXPECT_EQ(f.format(dateFrom(c, gmt)), "2024-02-01 00:59:00");
  // Reset so that the hour and minute of the previous case do not carry into this one.
  c = {};
  c.year = 2024, c.month = 0, c.day = 1;
  EXPECT_EQ(f.format(dateFrom(c, gmt)), "2023-12-01 00:00:00");
}

TEST(Calendar, NegativeDatesRoundDown) {
  const DateFormatter f("yyyy-MM-dd HH:mm:ss", TimeZone::gmt());
  // -0.5 is floored to -1 before the fields are split, giving the last second of 1969.
  EXPECT_EQ(f.format(-0.5), "1969-12-31 23:59:59");
  EXPECT_EQ(f.format(-2208988800), "1900-01-01 00:00:00");
}

}  // namespace
}  // namespace base
