#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {

// An amount of money as the servers and the payment provider write it: a plain decimal of at most nine
// whole digits and at most two places ("12", "12.5", "12.50"), above zero. Its value in cents; nullopt
// for anything else: "", "-1", "0", "0.00", "12.345", "12.3.4", " 12", "+12", "1e3", "Infinity", "NaN".
std::optional<int64_t> plainAmountCents(std::string_view text);

// The same test for a JSON value: a text as it stands, a number by its shortest round-trip decimal
// form (12.29 passes, 12.345 and 1e64 do not); anything else is no amount.
std::optional<int64_t> plainAmountCentsOf(const nlohmann::json& value);

// Cents written as yuan with two places: 5590 gives "55.90".
std::string centsText(int64_t cents);

// A price or discount from a server as a screen shows it: the value with `places` decimals ("55.90"),
// zero without a sign ("0.00", also for -0). nullopt when it is no plain finite amount: NaN, the
// infinities, below zero, or more than nine whole digits. A screen shows no amount then, as it does
// for a missing price.
std::optional<std::string> amountText(double value, int places = 2);
// The same for a price the server writes as text, shown as written when it is a plain decimal of at
// most nine whole digits and two places ("128", "12.5", "0"; "-0" as "0"); nullopt for anything else
// (missing, "", "NaN", "-inf", "-1", "1e3", "12.345", "12元").
std::optional<std::string> amountText(const std::optional<std::string>& text);
// A value a screen may show as an amount and an order may carry: finite, not below zero, fewer than
// ten whole digits (the bounds of amountText).
bool isAmount(double value);

// The total of lines of `count(line)` pieces at `value(line)` each, added as the orders add them: each
// line's value times its count and the running sum in single precision. nullopt as soon as a value, a
// line or the running sum is no amount, or a count is below zero: a total is an amount or none, never
// an infinity or a figure past the bounds.
template <class Lines, class Value, class Count>
std::optional<float> amountSum(const Lines& lines, Value value, Count count) {
  float sum = 0;
  for (const auto& line : lines) {
    double each = value(line);
    auto pieces = count(line);
    if (!isAmount(each) || pieces < 0) return std::nullopt;
    float part = float(each) * float(pieces);
    sum += part;
    if (!isAmount(part) || !isAmount(sum)) return std::nullopt;
  }
  return sum;
}

// "￥" + amountText + `unit` ("￥55.90元" with the unit "元"), or "" when there is no amount.
std::string yuanText(double value, std::string_view unit = "");
std::string yuanText(const std::optional<std::string>& text, std::string_view unit = "");
// The same for a total that may be none (amountSum).
std::string yuanText(const std::optional<float>& total, std::string_view unit = "");

}  // namespace base
