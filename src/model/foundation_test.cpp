/*
 * Checks the foundation helpers against a fixed instant and zone: text digests and escapes,
 * carrier-number patterns, server date texts, ages, fixed-unit date arithmetic, calendar
 * questions, JSON reads and writes, field-by-field model equality and the typed user defaults.
 * Tests built on FoundationDevice get a manual clock at kNow with Shanghai as the device zone,
 * installed through the main run loop, plus an empty home folder, so the stored defaults start
 * empty. Tests declared with TEST use neither and must not depend on now or the device zone.
 */
#include "model/foundation.h"

#include <gtest/gtest.h>

#include "base/run_loop.h"
#include "base/testing/temp_home.h"
#include "base/user_defaults.h"
#include "model/fields.h"

namespace {

constexpr base::Date kNow = 1700000000;  // 2023-11-14 22:13:20 GMT; Wednesday 06:13:20 in Shanghai

// A device in Shanghai at kNow, with an empty home folder.
struct FoundationDevice : ::testing::Test {
  base::testing::TempHome home{"foundation"};
  // The manual clock fixes both now and the device zone; a test can switch the zone with
  // setDeviceZone, as TimeTexts does.
  std::shared_ptr<base::ManualClock> clock = std::make_shared<base::ManualClock>(kNow, "Asia/Shanghai");
  // The functions under test see kNow as now only while this run loop is main, so it is installed
  // before any test body runs.
  FoundationDevice() { base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock)); }
  // Clearing the main run loop keeps this clock from leaking into the next test.
  ~FoundationDevice() override { base::RunLoop::setMain(nullptr); }
};

TEST(TextAdditions, Md5StopsAtTheFirstZeroByte) {
  EXPECT_EQ(aaAdditions::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(aaAdditions::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The seven bytes "abc\0def" must hash like "abc": the bytes after the zero are ignored.
  EXPECT_EQ(aaAdditions::md5(std::string("abc\0def", 7)), aaAdditions::md5("abc"));
}

TEST(TextAdditions, URLEncodingKeepsAWholeURLIntact) {
  EXPECT_EQ(aaAdditions::URLEncodedString("http://h.cn:80/a b/路.png?x=1&y=[2]#top"),
            "http://h.cn:80/a%20b/%E8%B7%AF.png?x=1&y=[2]#top");
  EXPECT_EQ(aaAdditions::URLEncodedString("\"<>\\^`{|}\t\x7f"), "%22%3C%3E%5C%5E%60%7B%7C%7D%09%7F");
  // "%" survives untouched, so an escape already present is not doubled, and the listed
  // punctuation is all kept as is.
  EXPECT_EQ(aaAdditions::URLEncodedString("already%20escaped!$'()*+,;=@~-._"), "already%20escaped!$'()*+,;=@~-._");
}

TEST(TextAdditions, Base64) {
  EXPECT_EQ(aaAdditions::base64encode(""), "");
  EXPECT_EQ(aaAdditions::base64encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(aaAdditions::base64encode("中"), "5Lit");
}

TEST(TextAdditions, MobileNumbers) {
  for (const char* yes : {"13812345678", "13412345678", "15012345678", "18812345678", "18512345678", "15312345678"})
    EXPECT_TRUE(aaAdditions::isMobileNumber(yes)) << yes;
  for (const char* no : {"15412345678", "17012345678", "1381234567", "138123456789", "1381234567a", "+8613812345678", ""})
    EXPECT_FALSE(aaAdditions::isMobileNumber(no)) << no;
  for (const char* yes : {"13812345678", "14112345678", "17712345678", "18912345678"})
    EXPECT_TRUE(aaAdditions::isNomalMobileNumber(yes)) << yes;
  for (const char* no : {"15412345678", "17012345678", "19912345678", "1381234567"})
    EXPECT_FALSE(aaAdditions::isNomalMobileNumber(no)) << no;
  // Thousands of digits are answered, not a crash.
  std::string pasted;
  // 1331 repeats of "138" plus eight zeros give 4001 digits, ending in the eleven digits
  // "13800000000"; one more digit turns the answer to false.
  for (int i = 0; i < 1331; ++i) pasted += "138";
  pasted += "00000000";
  EXPECT_TRUE(aaAdditions::isNomalMobileNumber(pasted));
  EXPECT_FALSE(aaAdditions::isNomalMobileNumber(pasted + "0"));
  EXPECT_FALSE(aaAdditions::isMobileNumber(pasted));
}

TEST_F(FoundationDevice, TimeTexts) {
  using namespace aaAdditions;
  // 1700000000000 ms is kNow; 22:13:20 GMT on the 14th is 06:13 on the 15th in Shanghai, whatever
  // the "+0800" suffix says.
  EXPECT_EQ(dateStringWithLongFormat("/Date(1700000000000+0800)/", true), "11-15 06:13");
  EXPECT_EQ(dateStringWithLongFormat("/Date(1700000000000+0800)/", false), "06:13");
  // Each of these lacks part of the "/Date(<digits>+0800)/" frame or has a non-digit in the
  // number.
  for (const char* bad : {"", "/Date(", "/Date(+0800)/", "/Date(12x4+0800)/", "Date(1700000000000+0800)", "/Date(17)/"})
    EXPECT_FALSE(dateStringWithLongFormat(bad, true).has_value()) << bad;

  // Today is the Shanghai day of now, though now is still the day before in GMT.
  EXPECT_EQ(hanZiDateString("/Date(1699990000000+0800)/"), "今天 03:26");
  // kNow - 22400 s is exactly 6 h 13 min 20 s earlier, the Shanghai midnight that starts today.
  EXPECT_EQ(hanZiDateString("/Date(1699977600000+0800)/"), "今天 00:00");
  EXPECT_EQ(hanZiDateString("/Date(1699974000000+0800)/"), "昨天 23:00");
  // kNow - 200000 s is 2 days 7 h 33 min 20 s earlier: 22:40 on the 12th, older than yesterday, so
  // the month and day are shown.
  EXPECT_EQ(hanZiDateString("/Date(1699800000000+0800)/"), "11-12 22:40");

  // The text is read in GMT, giving exactly kNow, then written back in milliseconds.
  EXPECT_EQ(timeIntervalStringWithFormatterString("2023-11-14 22:13:20", "yyyy-MM-dd HH:mm:ss"),
            "/Date(1700000000000+0800)/");
  EXPECT_FALSE(timeIntervalStringWithFormatterString("2023-11-14", "yyyy-MM-dd HH:mm:ss").has_value());

  EXPECT_EQ(localDateStringWithTimeInterval(kNow), "11月15日 06:13");
  clock->setDeviceZone("America/New_York");
  // New York is five hours behind GMT in November, so the same instant is 17:13 on the 14th.
  EXPECT_EQ(localDateStringWithTimeInterval(kNow), "11月14日 17:13");
}

TEST_F(FoundationDevice, AgeTexts) {
  struct Case {
    const char* text;
    const char* age;
  } cases[] = {
      {"2023-11-15 06:12:50", "现在"},     {"2023-11-15 06:00:00", "13分钟前"}, {"2023-11-15 01:13:20", "5小时前"},
      {"2023-11-10 06:13:20", "5天前"},    {"2023-08-15 06:13:20", "3月"},      {"2020-11-15 06:13:20", "3年"},
      {"2023-11-15 07:13:20", "1小时前"},  // the distance counts either way
  };
  // The text is read as Shanghai time and compared with kNow, 06:13:20 on the 15th there.
  for (const auto& c : cases) EXPECT_EQ(aaAdditions::LastLognDateWithStr(c.text), c.age) << c.text;
  EXPECT_FALSE(aaAdditions::LastLognDateWithStr("2023-11-15").has_value());
}

TEST_F(FoundationDevice, ServerZoneIsGMTWhateverTheDevice) {
  // The server zone reports a zero offset even though the device zone is Shanghai.
  EXPECT_EQ(QUTimeZoneCreation::timeZoneWithChinaSimple().secondsFromGMT(kNow), 0);
  EXPECT_EQ(QUTimeZoneCreation::timeZoneWithChinaSimple().name(), "GMT");
}

TEST(DateArithmetic, DistancesTruncateTowardZero) {
  using namespace UtilitiesExtensions;
  // 47 hours is 1.96 days; truncation gives 1, and -47 hours gives -1 rather than -2.
  EXPECT_EQ(daysAfterDate(kNow + 47 * 3600, kNow), 1);
  EXPECT_EQ(daysAfterDate(kNow - 47 * 3600, kNow), -1);
  EXPECT_EQ(daysAfterDate(kNow + 48 * 3600, kNow), 2);
  EXPECT_EQ(daysBeforeDate(kNow - 47 * 3600, kNow), 1);
  // 119 minutes is 1.98 hours, so 1 after and -1 before.
  EXPECT_EQ(hoursAfterDate(kNow + 119 * 60, kNow), 1);
  EXPECT_EQ(hoursBeforeDate(kNow + 119 * 60, kNow), -1);
  EXPECT_EQ(minutesAfterDate(kNow + 59.9, kNow), 0);
  EXPECT_EQ(minutesBeforeDate(kNow - 61, kNow), 1);
  EXPECT_EQ(dateByAddingDays(kNow, 2), kNow + 172800);
  EXPECT_EQ(dateWithDaysBeforeDateHours(kNow, 3), kNow - 10800);
  EXPECT_EQ(dateBySubtractingMinutes(kNow, 2), kNow - 120);
}

TEST_F(FoundationDevice, CalendarQuestionsInTheDeviceZone) {
  using namespace UtilitiesExtensions;
  // Both are computed from the same now, so they are equal.
  EXPECT_EQ(dateWithDaysFromNow(1), dateTomorrow());
  EXPECT_EQ(dateWithMinutesBeforeNow(5), kNow - 300);
  EXPECT_TRUE(isToday(kNow - 6 * 3600));      // 00:13 local
  EXPECT_FALSE(isToday(kNow - 7 * 3600));     // 23:13 the day before
  EXPECT_TRUE(isYesterday(kNow - 7 * 3600));
  EXPECT_TRUE(isTomorrow(kNow + 18 * 3600));  // 00:13 the next day
  EXPECT_EQ(dateAtStartOfDay(kNow), 1699977600);
  // Weeks start on Sunday: kNow is a Wednesday, so Saturday is three days on and Sunday four.
  EXPECT_TRUE(isThisWeek(kNow + 3 * 86400));  // Saturday
  EXPECT_FALSE(isThisWeek(kNow + 4 * 86400));  // Sunday starts the next week
  EXPECT_TRUE(isNextWeek(kNow + 4 * 86400));
  EXPECT_TRUE(isLastWeek(kNow - 7 * 86400));
  EXPECT_TRUE(isThisYear(kNow + 40 * 86400));
  // kNow + 40 days is 25 December 2023 and + 50 days is 4 January 2024; kNow - 320 days is 30
  // December 2022.
  EXPECT_TRUE(isNextYear(kNow + 50 * 86400));
  EXPECT_TRUE(isLastYear(kNow - 320 * 86400));
  EXPECT_TRUE(isEarlierThanDate(kNow, kNow + 1));
  EXPECT_FALSE(isLaterThanDate(kNow, kNow));

  EXPECT_EQ(year(kNow), 2023);
  EXPECT_EQ(month(kNow), 11);
  EXPECT_EQ(day(kNow), 15);
  EXPECT_EQ(hour(kNow), 6);
  EXPECT_EQ(minute(kNow), 13);
  EXPECT_EQ(seconds(kNow), 20);
  // The weekday counts from Sunday as 1, so Wednesday is 4.
  EXPECT_EQ(weekday(kNow), 4);
  // November 2023 began on a Wednesday, so the 15th is its third Wednesday and lies in its third
  // Sunday-started week.
  EXPECT_EQ(nthWeekday(kNow), 3);
  EXPECT_EQ(weekOfMonth(kNow), 3);
  EXPECT_EQ(weekOfYear(kNow), 46);
  EXPECT_EQ(nearestHour(kNow), 6);
  // 06:33:20 is past the half hour and rounds up to 7.
  EXPECT_EQ(nearestHour(kNow + 20 * 60), 7);
}

TEST_F(FoundationDevice, CalendarOffsets) {
  using UtilitiesExtensions::componentsWithOffsetFromDate;
  // Parsed in the device zone, as componentsWithOffsetFromDate answers in it.
  const base::DateFormatter f("yyyy-MM-dd HH:mm:ss", base::TimeZone::device());
  auto offset = [&](const char* to, const char* from) {
    const auto c = componentsWithOffsetFromDate(*f.parse(to), *f.parse(from));
    return std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second};
  };
  EXPECT_EQ(offset("2025-01-20 08:15:25", "2023-11-15 06:13:20"), (std::vector<int>{1, 2, 5, 2, 2, 5}));
  // Months are counted first: 31 January plus one month falls short of 1 March 09:00 by 23 hours,
  // so days stay 0.
  EXPECT_EQ(offset("2024-03-01 09:00:00", "2024-01-31 10:00:00"), (std::vector<int>{0, 1, 0, 23, 0, 0}));
  // The reverse order negates every field instead of borrowing across them.
  EXPECT_EQ(offset("2024-01-31 10:00:00", "2024-03-01 09:00:00"), (std::vector<int>{0, -1, 0, -23, 0, 0}));
  // From 28 February 2023, one year reaches 28 February 2024, and the leap day adds one day.
  EXPECT_EQ(offset("2024-02-29 00:00:00", "2023-02-28 00:00:00"), (std::vector<int>{1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(offset("2024-02-29 00:00:00", "2024-02-29 00:00:00"), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(DictionaryAdditions, NullSafeReadsAndGuardedWrites) {
  const nlohmann::json reply = {{"status", "y"}, {"member", nullptr}, {"types", {{"id", 1}}}, {"n", 0}};
  EXPECT_FALSE(QUAdditions::objectWithKey(reply, "member").has_value());
  EXPECT_FALSE(QUAdditions::objectWithKey(reply, "missing").has_value());
  EXPECT_EQ(QUAdditions::objectWithKey(reply, "types"), nlohmann::json({{"id", 1}}));
  // A present 0 is returned, not treated as missing; only absence and JSON null are.
  EXPECT_EQ(QUAdditions::objectWithKey(reply, "n"), 0);
  EXPECT_FALSE(QUAdditions::objectWithKey(nlohmann::json::array({1}), "status").has_value());
  EXPECT_FALSE(QUAdditions::objectWithKey(nullptr, "status").has_value());

  base::Fields f = base::Fields::object();
  QUAdditions::setNeedStr(f, std::nullopt, "member_id");
  QUAdditions::setNeedStr(f, "", "name");
  QUAdditions::setNeedStr(f, "张三", "mobile");
  QUAdditions::setValidStr(f, std::nullopt, "scate_id");
  QUAdditions::setValidStr(f, "", "sort");
  QUAdditions::setValidStr(f, "面", "keyword");
  QUAdditions::setInt(f, 2, "pay_method");
  QUAdditions::setInt(f, -7, "n");
  // setNeedStr writes "" for both nil and empty, setValidStr drops both, and setInt stores decimal
  // text.
  EXPECT_EQ(f, (base::Fields{{"member_id", ""}, {"name", ""}, {"mobile", "张三"}, {"keyword", "面"},
                             {"pay_method", "2"}, {"n", "-7"}}));
}

TEST(JSONText, WritesOrFallsBackByShape) {
  using BVJSONString::bv_jsonStringWithPrettyPrint;
  const nlohmann::json value = {{"a", {1, 2}}};
  EXPECT_EQ(bv_jsonStringWithPrettyPrint(value, false), R"({"a":[1,2]})");
  EXPECT_EQ(nlohmann::json::parse(bv_jsonStringWithPrettyPrint(value, true)), value);
  EXPECT_NE(bv_jsonStringWithPrettyPrint(value, true).find('\n'), std::string::npos);
  // These two bytes are not valid UTF-8, so the writer fails and the fallback by shape is used.
  const std::string broken = "\xff\xfe";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(bv_jsonStringWithPrettyPrint(nlohmann::json::array({broken}), false), "[]");
  EXPECT_EQ(bv_jsonStringWithPrettyPrint(nlohmann::json{{"k", broken}}, false), "{}");
  EXPECT_EQ(bv_jsonStringWithPrettyPrint(broken, false), "");
  // Stderr is captured so the failure's log line can be checked.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("bv_jsonStringWithPrettyPrint: error: "), std::string::npos);
}

struct Inner {
  std::optional<std::string> name;
  QUILL_FIELDS { QUILL_FIELD(name); }
};
struct Outer {
  std::optional<std::string> iD;
  int count = 0;
  double price = 0;
  std::shared_ptr<Inner> inner;
  // The list is optional and holds shared pointers, exercising both unwrapping branches of
  // sameValue.
  std::optional<model::Models<Inner>> list;
  QUILL_FIELDS {
    QUILL_FIELD_KEY(iD, "id");
    QUILL_FIELD(count);
    QUILL_FIELD(price);
    QUILL_FIELD(inner);
    QUILL_FIELD(list);
  }
};

TEST(ValueEquality, ComparesEveryDeclaredFieldDeeply) {
  // Every call builds fresh shared objects, so equality must come from values, not from pointers.
  auto make = [] {
    Outer o;
    o.iD = "1", o.count = 2, o.price = 3.5;
    o.inner = std::make_shared<Inner>(Inner{"a"});
    o.list = model::Models<Inner>{std::make_shared<Inner>(Inner{"x"})};
    return o;
  };
  const Outer a = make();
  Outer b = make();
  EXPECT_TRUE(BVJSONString::isValueEqual(a, b));  // distinct nested objects, equal values
  b.list->front()->name = "y";
  EXPECT_FALSE(BVJSONString::isValueEqual(a, b));
  b = make();
  b.inner = nullptr;
  // A null pointer equals only another null pointer.
  EXPECT_FALSE(BVJSONString::isValueEqual(a, b));
  b = make();
  b.iD = std::nullopt;
  EXPECT_FALSE(BVJSONString::isValueEqual(a, b));
  b = make();
  // Doubles are compared exactly; 3.5 and 3.25 differ.
  b.price = 3.25;
  EXPECT_FALSE(BVJSONString::isValueEqual(a, b));
}

TEST_F(FoundationDevice, TypedUserDefaults) {
  using namespace NSUserDefaults_Additons;
  EXPECT_FALSE(apiBaseURL().has_value());
  EXPECT_FALSE(deviceID().has_value());
  // Before registration an unset number reads as 0 and unset texts as nullopt.
  EXPECT_EQ(tablePageRow(), 0);  // nothing registers the defaults
  qu_registerDefaults();
  EXPECT_EQ(deviceID(), "pvnk744");
  EXPECT_EQ(tablePageRow(), 20);
  EXPECT_EQ(successNumber(), 200);
  EXPECT_FALSE(userToken().has_value());
  EXPECT_EQ(userLost(), 0);

  setApiBaseURL("http://127.0.0.1:18640/app/");
  setUserToken("t");
  setUserLost(1.5);
  setTablePageRow(30);
  setSuccessNumber(201);
  setDeviceID(std::nullopt);
  // Registered defaults do not survive the reset, so deviceID stays empty after being set to nil
  // instead of returning to "pvnk744".
  base::UserDefaults::resetStandard();  // as after a restart: only stored values remain
  EXPECT_EQ(apiBaseURL(), "http://127.0.0.1:18640/app/");
  EXPECT_EQ(userToken(), "t");
  EXPECT_EQ(userLost(), 1.5);
  EXPECT_EQ(tablePageRow(), 30);
  EXPECT_EQ(successNumber(), 201);
  EXPECT_FALSE(deviceID().has_value());
}

}  // namespace
