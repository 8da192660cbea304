#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {

// A request's fields: a JSON object from field name to value. Its keys iterate in byte order, which
// is the order the request signature needs. Values are texts or numbers; booleans, objects and
// arrays may occur too.
using Fields = nlohmann::json;

// The exact text a form sends for a scalar value: a text as it is, an integer in plain decimal, a
// boolean as "1" or "0", any other number in its shortest round-trip decimal form (no exponent).
// Objects, arrays and null have no single text: nullopt.
std::optional<std::string> formText(const nlohmann::json& value);

// How deep a reply's objects and arrays may nest: far beyond the few levels of any reply the servers
// send, and shallow enough that every later step may walk a document by recursion.
inline constexpr int kMaxJSONDepth = 256;

// Reads a JSON text as a server's reply is read: a discarded value when it is not JSON, or when its
// objects and arrays nest deeper than kMaxJSONDepth (no server sends that; the document is never built).
// A whole number too large for a double to hold exactly (2^53 and beyond, in any notation:
// 18446744073709551616, -1.2e30) is kept as the text of its digits, so an id goes back to the server as
// it came; numbers that fit keep their JSON kind.
nlohmann::json readJSON(std::string_view text);

}  // namespace base
