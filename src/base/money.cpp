#include "base/money.h"

#include <cinttypes>
#include <cstdio>

namespace base {

std::optional<int64_t> plainAmountCents(std::string_view text) {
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
  if (cents <= 0) return std::nullopt;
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

}  // namespace base
