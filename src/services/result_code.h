#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

// A payment result's code as the payment services hand it over: a JSON whole number within the range
// of int, or a text of exactly its decimal digits (a minus sign first for WeChat's negative codes, no
// leading zero). Anything else is no code, so nothing can pass for a success by being read loosely:
// 4294976296 (2^32 + 9000, which a 32-bit read takes for 9000), "9000; 4000", " 9000", "09000",
// "9000.0", 9000.0, true.
std::optional<int> resultCodeOf(const nlohmann::json& value);
std::optional<int> resultCode(std::string_view text);

}  // namespace services
