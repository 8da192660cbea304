#pragma once

// The in-house additions to the platform's basic types: digests and URL escaping of texts, the fixed
// time zone of server times, date arithmetic, null-safe reads and guarded writes of JSON objects, and
// typed user defaults. Each group keeps the name of the extension it stands for.

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fields.h"
#include "base/time.h"

namespace aaAdditions {

// MD5 of the text's UTF-8 bytes up to its first zero byte, as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);
// Percent-escapes (as UTF-8 bytes, upper-case hex) every character that may not stand in a URL:
// controls, space, non-ASCII, and " < > \ ^ ` { | }. Everything else, "%" and "#" included, stays, so
// a whole URL passes through and an escape already in the text is not escaped twice.
std::string URLEncodedString(std::string_view text);
// Standard Base64 with padding and no line breaks.
std::string base64encode(std::string_view text);
// Whole-text matches against the mobile-number patterns of the carriers.
bool isMobileNumber(std::string_view text);
bool isNomalMobileNumber(std::string_view text);

// Texts of the form "/Date(<milliseconds since 1970>+0800)/". Each answers nullopt for a text of
// another form.
// "MM-dd HH:mm" (longFormat) or "HH:mm" of the time in Asia/Shanghai.
std::optional<std::string> dateStringWithLongFormat(std::string_view text, bool longFormat);
// "今天 HH:mm", "昨天 HH:mm" or "MM-dd HH:mm", by the Asia/Shanghai calendar day of now.
std::optional<std::string> hanZiDateString(std::string_view text);
// The date text, read with `format` in GMT, written back in that form.
std::optional<std::string> timeIntervalStringWithFormatterString(std::string_view text, const std::string& format);

// "MM月dd日 HH:mm" in the device zone.
std::string localDateStringWithTimeInterval(double secondsSince1970);
// The age of a "yyyy-MM-dd HH:mm:ss" time (Asia/Shanghai): "现在", "N分钟前", "N小时前", "N天前", "N月",
// "N年"; nullopt when the text is not of that form.
std::optional<std::string> LastLognDateWithStr(std::string_view text);

}  // namespace aaAdditions

namespace QUTimeZoneCreation {

// The zone server times are read and written in: GMT, whatever the device zone.
base::TimeZone timeZoneWithChinaSimple();

}  // namespace QUTimeZoneCreation

// Date arithmetic with fixed-length units (a day is 86400 s); the calendar questions (same day, week,
// year; the fields) are answered in the device zone.
namespace UtilitiesExtensions {

using base::Date;

Date dateWithDaysFromNow(int days);
Date dateWithDaysBeforeNow(int days);
Date dateWithHoursFromNow(int hours);
Date dateWithHoursBeforeNow(int hours);
Date dateWithMinutesFromNow(int minutes);
Date dateWithMinutesBeforeNow(int minutes);
Date dateWithDaysFromDateDays(Date date, int days);
Date dateWithDaysBeforeDateDays(Date date, int days);
Date dateWithDaysFromDateHours(Date date, int hours);
Date dateWithDaysBeforeDateHours(Date date, int hours);
Date dateWithDaysFromDateMinutes(Date date, int minutes);
Date dateWithDaysBeforeDateMinutes(Date date, int minutes);
Date dateTomorrow();
Date dateYesterday();

bool isEqualToDateIgnoringTime(Date date, Date other);
bool isToday(Date date);
bool isTomorrow(Date date);
bool isYesterday(Date date);
bool isSameWeekAsDate(Date date, Date other);  // same week of the year and under a week apart
bool isThisWeek(Date date);
bool isNextWeek(Date date);
bool isLastWeek(Date date);
bool isSameYearAsDate(Date date, Date other);
bool isThisYear(Date date);
bool isNextYear(Date date);
bool isLastYear(Date date);
bool isEarlierThanDate(Date date, Date other);
bool isLaterThanDate(Date date, Date other);

Date dateByAddingDays(Date date, int days);
Date dateBySubtractingDays(Date date, int days);
Date dateByAddingHours(Date date, int hours);
Date dateBySubtractingHours(Date date, int hours);
Date dateByAddingMinutes(Date date, int minutes);
Date dateBySubtractingMinutes(Date date, int minutes);
Date dateAtStartOfDay(Date date);
// Calendar difference from `from` to `date` in years, months, days, hours, minutes and seconds (the
// week fields stay 0); every field is negative when `date` is earlier.
base::DateComponents componentsWithOffsetFromDate(Date date, Date from);

// Distances in whole units, truncated toward zero.
long minutesAfterDate(Date date, Date other);
long minutesBeforeDate(Date date, Date other);
long hoursAfterDate(Date date, Date other);
long hoursBeforeDate(Date date, Date other);
long daysAfterDate(Date date, Date other);
long daysBeforeDate(Date date, Date other);

int nearestHour(Date date);
int hour(Date date);
int minute(Date date);
int seconds(Date date);
int day(Date date);
int month(Date date);
int weekOfMonth(Date date);
int weekOfYear(Date date);
int weekday(Date date);
int nthWeekday(Date date);
int year(Date date);

}  // namespace UtilitiesExtensions

namespace QUAdditions {

// The member `key` of a JSON object; nullopt when it is missing or JSON null, or when `dict` is not an
// object at all (a reply whose payload has another shape).
std::optional<nlohmann::json> objectWithKey(const nlohmann::json& dict, std::string_view key);
// Sets the text, or "" when it is nil or empty: the field is always sent.
void setNeedStr(base::Fields& dict, const std::optional<std::string>& text, const std::string& key);
// Sets the text only when it is neither nil nor empty; otherwise leaves the field out.
void setValidStr(base::Fields& dict, const std::optional<std::string>& text, const std::string& key);
// Sets the number's decimal text.
void setInt(base::Fields& dict, int value, const std::string& key);

}  // namespace QUAdditions

namespace BVJSONString {

// The value as JSON text (UTF-8; indented when pretty). When it cannot be written (a text that is not
// UTF-8) the failure is logged and the result is "[]" for an array, "{}" for an object, else "".
std::string bv_jsonStringWithPrettyPrint(const nlohmann::json& value, bool prettyPrint);

namespace detail {
template <class T>
bool sameValue(const T& a, const T& b);
}

// Whether two models hold equal values in every declared field; nested models and lists of models are
// compared the same way, field by field.
template <class T>
  requires requires(const T& t) { T::fields(t, [](auto&&, const auto&, auto&&) {}); }
bool isValueEqual(const T& a, const T& b) {
  std::vector<const void*> left;
  T::fields(a, [&](auto&&, const auto& member, auto&&) { left.push_back(&member); });
  size_t i = 0;
  bool equal = true;
  T::fields(b, [&](auto&&, const auto& member, auto&&) {
    using M = std::decay_t<decltype(member)>;
    equal = equal && detail::sameValue(*static_cast<const M*>(left[i++]), member);
  });
  return equal;
}

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (IsSharedPtr<T>::value) {
    if (!a || !b) return !a && !b;
    return sameValue(*a, *b);
  } else if constexpr (IsOptional<T>::value) {
    if (!a || !b) return !a && !b;
    return sameValue(*a, *b);
  } else if constexpr (IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i])) return false;
    return true;
  } else if constexpr (requires { isValueEqual(a, b); }) {
    return isValueEqual(a, b);
  } else {
    return a == b;
  }
}
}  // namespace detail

}  // namespace BVJSONString

// Typed values of the user-defaults store (base::UserDefaults::standard()); each setter writes through.
namespace NSUserDefaults_Additons {

inline constexpr const char* kApiBaseURL = "keyapiBaseURL";
inline constexpr const char* kDeviceID = "Key_DeviceID";
inline constexpr const char* kUserToken = "keyUserToken";
inline constexpr const char* kUserLost = "keyUserLost";
inline constexpr const char* kTablePageRow = "keytablePageRow";
inline constexpr const char* kSuccessNumber = "keysuccessNumber";

std::optional<std::string> apiBaseURL();
void setApiBaseURL(const std::optional<std::string>& url);
std::optional<std::string> deviceID();
void setDeviceID(const std::optional<std::string>& id);
std::optional<std::string> userToken();
void setUserToken(const std::optional<std::string>& token);
double userLost();
void setUserLost(double value);
long long tablePageRow();
void setTablePageRow(long long rows);
long long successNumber();
void setSuccessNumber(long long number);
// Registers "pvnk744", 20 and 200 as the defaults of the device id, page rows and success number.
void qu_registerDefaults();

}  // namespace NSUserDefaults_Additons
