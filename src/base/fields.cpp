#include "base/fields.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace base {

namespace {

// The shortest decimal that reads back as d, written out in full: 1e70 as a one and seventy zeros,
// 5e-324 as "0." with 323 zeros and a five.
std::string plainDecimal(double d) {
  // The shortest digits with an exponent take at most "-d.dddddddddddddddde-308": 24 characters.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view text(buf, ec == std::errc() ? size_t(end - buf) : 0);
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const size_t e = text.find('e');
  if (e == std::string_view::npos) return {};
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exponentText = text.substr(e + 1);
  if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // The digits stand for 0.DDD times ten to the power point.
  const long point = long(exponent) + 1;
  std::string out = negative ? "-" : "";
  if (point <= 0) {
    out += "0." + std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    out += digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
  }
  return out;
}

}  // namespace

std::optional<std::string> formText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
      double d = value.get<double>();
      if (!std::isfinite(d)) return std::string();
      if (d == std::trunc(d) && std::fabs(d) < 9e15) return std::to_string(static_cast<int64_t>(d));
      return plainDecimal(d);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace base
