#include "base/fields.h"

#include <algorithm>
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

// The digits of a JSON number that is a whole number ("-1.5e3": "-1500"); nullopt when it has a
// fraction. Only called for finite numbers of at least 2^53, so it is at most 309 digits long.
std::optional<std::string> wholeDigits(std::string_view literal) {
  const bool negative = literal.starts_with('-');
  if (negative) literal.remove_prefix(1);
  const size_t e = literal.find_first_of("eE");
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = literal.substr(e + 1);
    const bool down = text.starts_with('-');
    if (down || text.starts_with('+')) text.remove_prefix(1);
    for (char c : text) exponent = std::min(exponent * 10 + (c - '0'), 100000L);  // past it: no finite whole
    if (down) exponent = -exponent;
  }
  const std::string_view mantissa = literal.substr(0, e);
  const size_t dot = mantissa.find('.');
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
  std::string digits(mantissa.substr(0, dot));
  digits += fraction;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  const long scale = exponent - long(fraction.size());
  if (scale >= 0) {
    if (digits.size() + size_t(scale) > 400) return std::nullopt;
    digits.append(size_t(scale), '0');
  } else {
    const size_t cut = size_t(-scale);
    if (cut > digits.size() || digits.find_first_not_of('0', digits.size() - cut) != std::string::npos) return std::nullopt;
    digits.resize(digits.size() - cut);
  }
  if (digits.empty()) return std::nullopt;
  return negative ? "-" + digits : digits;
}

// The document builder, except for whole numbers a double would round, and stopping at a nesting deeper
// than kMaxJSONDepth.
class ExactWholeNumbers : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit ExactWholeNumbers(nlohmann::json& root) : json_sax_dom_parser(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t elements) { return ++depth_ <= kMaxJSONDepth && json_sax_dom_parser::start_object(elements); }
  bool start_array(std::size_t elements) { return ++depth_ <= kMaxJSONDepth && json_sax_dom_parser::start_array(elements); }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

  bool number_float(double value, const std::string& literal) {
    if (std::fabs(value) >= 9007199254740992.0) {  // 2^53: from here on not every whole number is a double
      if (auto digits = wholeDigits(literal)) return string(*digits);
    }
    return json_sax_dom_parser::number_float(value, literal);
  }

 private:
  int depth_ = 0;
};

}  // namespace

nlohmann::json readJSON(std::string_view text) {
  nlohmann::json root;
  ExactWholeNumbers builder(root);
  if (!nlohmann::json::sax_parse(text, &builder)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return root;
}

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
