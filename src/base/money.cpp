#include "base/money.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace base {

namespace {

// A plain decimal of at most nine whole digits and two places, zero included, in cents.
std::optional<int64_t> plainDecimalCents(std::string_view text) {
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 9 || fraction.size() > 2 || (dot != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  int64_t cents = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  for (size_t i = 0; i < 2; ++i) {
    char c = i < fraction.size() ? fraction[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  return cents;
}

}  // namespace

std::optional<int64_t> plainAmountCents(std::string_view text) {
  auto cents = plainDecimalCents(text);
  if (!cents || *cents <= 0) return std::nullopt;
  return cents;
}

std::optional<int64_t> plainAmountCentsOf(const nlohmann::json& value) {
  if (value.is_string()) return plainAmountCents(std::string_view(value.get_ref<const std::string&>()));
  // dump() writes a number in its shortest round-trip form, so 12.29 stays "12.29" and 1e64 "1e+64".
  if (value.is_number()) return plainAmountCents(std::string_view(value.dump()));
  return std::nullopt;
}

std::string centsText(int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ".%02" PRId64, cents / 100, cents % 100);
  return text;
}

bool isAmount(double value) { return std::isfinite(value) && value >= 0 && value < 1e9; }

std::optional<std::string> amountText(double value, int places) {
  if (!isAmount(value)) return std::nullopt;
  char text[32];
  // Adding zero turns -0 into 0, so zero never shows a sign.
  std::snprintf(text, sizeof text, "%.*f", places, value + 0.0);
  return text;
}

std::optional<std::string> amountText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  bool negative = digits.starts_with('-');
  if (negative) digits.remove_prefix(1);
  auto cents = plainDecimalCents(digits);
  if (!cents || (negative && *cents != 0)) return std::nullopt;
  return std::string(digits);
}

std::string yuanText(double value, std::string_view unit) {
  auto amount = amountText(value);
  return amount ? "￥" + *amount + std::string(unit) : std::string();
}

std::string yuanText(const std::optional<float>& total, std::string_view unit) {
  return total ? yuanText(double(*total), unit) : std::string();
}

std::string yuanText(const std::optional<std::string>& text, std::string_view unit) {
  auto amount = amountText(text);
  return amount ? "￥" + *amount + std::string(unit) : std::string();
}

}  // namespace base
