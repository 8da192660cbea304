#include "model/mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace model::detail {

namespace {

// The number at the start of a text ("12.50", " 3", "7元"), as the servers' numeric texts are read;
// a text that does not start with a number gives 0.
double numberFromText(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
  if (begin < end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec != std::errc() || ptr == begin || !std::isfinite(value)) return 0;
  return value;
}

// Any JSON scalar as a number; nullopt for null, objects and arrays.
std::optional<double> numberFrom(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::number_integer:
      return static_cast<double>(v.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return static_cast<double>(v.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return v.get<double>();
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::string:
      return numberFromText(v.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

}  // namespace

void assign(std::optional<std::string>& out, const nlohmann::json& v) {
  out = base::formText(v);
}

void assign(int& out, const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    out = static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), std::numeric_limits<int>::max()));
    return;
  }
  if (v.is_number_integer()) {  // exact, without a detour through double
    auto n = v.get<std::int64_t>();
    out = static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return;
  }
  double d = numberFrom(v).value_or(0);
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  out = static_cast<int>(std::trunc(std::clamp(d, lo, hi)));
}

void assign(double& out, const nlohmann::json& v) {
  out = numberFrom(v).value_or(0);
}

void assign(base::Amount& out, const nlohmann::json& v) { out = base::amountCentsOf(v); }

void assign(bool& out, const nlohmann::json& v) {
  if (v.is_string()) {
    const auto& text = v.get_ref<const std::string&>();
    out = text == "true" || numberFromText(text) != 0;
    return;
  }
  out = numberFrom(v).value_or(0) != 0;
}

}  // namespace model::detail
