#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Money is whole cents from the moment a price is read from a reply: totals, comparisons, the amounts
// sent and signed and every money text are made from cents, written with two places only at the edge.
// A binary fraction holds neither 0.1 nor, past about 131072 yuan in single precision, whole cents.
namespace base {

// An amount of money in whole cents (fen): 14190 is ￥141.90. Points are held the same way, in
// hundredths of a point.
using Cents = std::int64_t;
// A price or total as a model or a screen holds it: nullopt when the value it came from is no amount
// (a price of "abc", 1e300, -1, 12.345), which is never taken for zero: it is shown as no figure, and
// nothing is ordered or paid for it.
using Amount = std::optional<Cents>;

// The largest amount: nine whole digits, 999999999.99.
inline constexpr Cents kMaxCents = 99'999'999'999;

// A price as the servers write it, in cents: a plain decimal of at most nine whole digits and at most
// two places ("12", "12.5", "12.50", "0"; "-0" is 0); nullopt for anything else: "", "abc", "-1",
// "12.345", "12.3.4", " 12", "+12", "1e3", "12元", "Infinity", "NaN".
Amount amountCents(std::string_view text);
// The same for a JSON value: a text as it stands, a number by its shortest round-trip decimal form
// (141.9 and 141.90000000000001 are "141.9", 1e300 has 301 digits); null, booleans, objects and arrays
// are no amount.
Amount amountCentsOf(const nlohmann::json& value);
// A number a model keeps as the wire gave it (the food cart's stored price), by the same reading.
Amount amountCents(double value);

// A payment amount: a price (amountCents) above zero; nullopt for anything else ("0", "0.00", "-0").
std::optional<Cents> plainAmountCents(std::string_view text);
std::optional<Cents> plainAmountCentsOf(const nlohmann::json& value);

// Cents written as yuan with two places: 5590 gives "55.90".
std::string centsText(Cents cents);
// The same for an amount that may be none: "" then, as a screen shows no figure.
std::string centsText(const Amount& amount);
// Hundredths written as a whole number, rounded half to even as "%.0f" rounds: 1250 gives "12", 1350
// "14" (points shown a piece).
std::string wholeText(Cents hundredths);

// `count` pieces at `each`: none when either is none, the count is below zero or the product passes
// kMaxCents.
Amount amountTimes(Amount each, std::int64_t count);

// The total of lines of `count(line)` pieces at `value(line)` each (an Amount): a sum of cents. None
// as soon as a line's value is none, a count is below zero, or a line or the running sum passes the
// bounds: a total is an amount or none, never a figure past the bounds.
template <class Lines, class Value, class Count>
Amount amountSum(const Lines& lines, Value value, Count count) {
  Cents sum = 0;
  for (const auto& line : lines) {
    Amount part = amountTimes(value(line), count(line));
    if (!part || *part > kMaxCents - sum) return std::nullopt;
    sum += *part;
  }
  return sum;
}

// "￥" + centsText + `unit` ("￥55.90元" with the unit "元"), or "" when there is no amount.
std::string yuanText(const Amount& amount, std::string_view unit = "");

// A price the server writes as text, shown as written when it is one (amountCents: "128", "12.5", "0";
// "-0" as "0"); nullopt for anything else (missing, "", "NaN", "-1", "1e3", "12.345", "12元").
std::optional<std::string> amountText(const std::optional<std::string>& text);
// "￥" + that text + `unit`, or "" when it is no amount.
std::string yuanText(const std::optional<std::string>& text, std::string_view unit = "");

}  // namespace base
