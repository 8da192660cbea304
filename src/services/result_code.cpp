/*
 * Reads result codes strictly, from text or JSON whole numbers, into an int, and returns nullopt
 * for anything that is not exactly a decimal whole number within int's range.
 */
#include "services/result_code.h"

#include <cstdint>
#include <limits>

namespace services {

std::optional<int> resultCode(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  // Ten digits at most, so the value always fits int64 before the range check. "0" alone passes,
  // but "09000" does not.
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // "-0" is not a code.
  if (negative && value == 0) return std::nullopt;
  if (negative) value = -value;
  // "4294976296" has ten digits and parses, but lies above int's range, so it gives nullopt.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> resultCodeOf(const nlohmann::json& value) {
  if (value.is_string()) return resultCode(std::string_view(value.get_ref<const std::string&>()));
  if (value.is_number_unsigned()) {
    auto n = value.get<uint64_t>();
    // Rejected, not truncated, above INT_MAX.
    if (n > uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (value.is_number_integer()) {
    auto n = value.get<int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
  }
  // Floats, booleans, null, arrays and objects.
  return std::nullopt;
}

}  // namespace services
