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

}  // namespace base
