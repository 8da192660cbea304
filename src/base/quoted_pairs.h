#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

// The payment provider's order strings: key="value" pairs joined by "&". A value runs from its opening
// quote to the next quote, so it can hold "&" and "=" but never a quote. The pairs in their order;
// nullopt when the text is not of that form: a pair without its quotes, anything between a closing
// quote and the next "&", an empty key, a key holding "&" or a quote, or a key named twice. A writer
// that refuses values holding a quote therefore gets back exactly the pairs it wrote.
std::optional<std::vector<std::pair<std::string, std::string>>> parseQuotedPairs(std::string_view text);

}  // namespace base
