/*
 * Converts money between decimal text, JSON values and whole cents. Every reading goes through
 * plainDecimalCents, amountCents adds the "-0" rule, and the plain… variants also require an
 * amount above zero. The writers format cents with two places, or as a whole number rounded half
 * to even.
 */
#include "base/money.h"

#include <cinttypes>
#include <cstdio>

#include "base/fields.h"

namespace base {

namespace {

// A plain decimal of at most nine whole digits and two places, zero included, in cents.
Amount plainDecimalCents(std::string_view text) {
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  // This check rejects an empty whole part (".5"), a trailing dot ("12."), more than nine whole
  // digits and more than two places.
  if (whole.empty() || whole.size() > 9 || fraction.size() > 2 || (dot != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  // At most nine digits plus two places is 99999999999, which is kMaxCents and fits in int64.
  Cents cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  // A short fraction is padded with '0': "12.5" gives 12, then 125, then 1250.
  for (size_t i = 0; i < 2; ++i) {
    char c = i < fraction.size() ? fraction[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  return cents;
}

}  // namespace

Amount amountCents(std::string_view text) {
  // "-0" is zero without a sign; every other negative is no amount.
  bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  Amount cents = plainDecimalCents(text);
  if (!cents || (negative && *cents != 0)) return std::nullopt;
  return cents;
}

Amount amountCentsOf(const nlohmann::json& value) {
  if (value.is_string()) return amountCents(std::string_view(value.get_ref<const std::string&>()));
  if (!value.is_number()) return std::nullopt;
  // formText writes a number in its shortest round-trip form, without an exponent.
  auto text = formText(value);
  // formText may give no text, and then there is no amount.
  return text ? amountCents(*text) : std::nullopt;
}

// The double is read through JSON, so 141.9 becomes the text "141.9" and then 14190 cents.
Amount amountCents(double value) { return amountCentsOf(nlohmann::json(value)); }

std::optional<Cents> plainAmountCents(std::string_view text) {
  auto cents = plainDecimalCents(text);
  if (!cents || *cents <= 0) return std::nullopt;
  return cents;
}

std::optional<Cents> plainAmountCentsOf(const nlohmann::json& value) {
  auto cents = amountCentsOf(value);
  if (!cents || *cents <= 0) return std::nullopt;
  return cents;
}

std::string centsText(Cents cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%02" PRId64, cents / 100, cents % 100);
  return text;
}

std::string centsText(const Amount& amount) { return amount ? centsText(*amount) : std::string(); }

std::string wholeText(Cents hundredths) {
  Cents whole = hundredths / 100, rest = hundredths % 100;
  // Half to even: 1250 has whole 12 and rest 50 with 12 even, which stays "12"; 1350 rounds up to
  // "14"; 1251 gives "13".
  if (rest > 50 || (rest == 50 && whole % 2 == 1)) ++whole;
  return std::to_string(whole);
}

Amount amountTimes(Amount each, std::int64_t count) {
  if (!each || *each < 0 || count < 0) return std::nullopt;
  // Dividing before multiplying keeps the check from overflowing: each 100 and a count above
  // kMaxCents/100 are refused. A count of 0 gives 0.
  if (count != 0 && *each > kMaxCents / count) return std::nullopt;
  return *each * count;
}

std::string yuanText(const Amount& amount, std::string_view unit) {
  return amount ? "￥" + centsText(*amount) + std::string(unit) : std::string();
}

std::optional<std::string> amountText(const std::optional<std::string>& text) {
  if (!text || !amountCents(*text)) return std::nullopt;
  std::string_view digits = *text;
  // The text is returned as written, minus a sign, which only "-0" can carry here, giving "0".
  if (digits.starts_with('-')) digits.remove_prefix(1);
  return std::string(digits);
}

std::string yuanText(const std::optional<std::string>& text, std::string_view unit) {
  auto amount = amountText(text);
  return amount ? "￥" + *amount + std::string(unit) : std::string();
}

}  // namespace base
