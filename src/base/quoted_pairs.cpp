/*
 * Scans key="value" pairs left to right, rejecting the whole text at the first break from that
 * form.
 */
#include "base/quoted_pairs.h"

namespace base {

std::optional<std::vector<std::pair<std::string, std::string>>> parseQuotedPairs(std::string_view s) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at < s.size()) {
    size_t eq = s.find('=', at);
    if (eq == std::string_view::npos || eq == at || eq + 1 >= s.size() || s[eq + 1] != '"') return std::nullopt;
    std::string key(s.substr(at, eq - at));
    if (key.find_first_of("&\"") != std::string::npos) return std::nullopt;
    size_t close = s.find('"', eq + 2);
    if (close == std::string_view::npos) return std::nullopt;
    for (const auto& [k, v] : pairs)
      if (k == key) return std::nullopt;
    pairs.emplace_back(std::move(key), std::string(s.substr(eq + 2, close - eq - 2)));
    at = close + 1;
    if (at < s.size()) {
      // A trailing "&" fails, as does anything other than "&" after a closing quote; a="x&y"&b="1"
      // gives (a, x&y) and (b, 1).
      if (s[at] != '&' || at + 1 == s.size()) return std::nullopt;
      ++at;
    }
  }
  return pairs;
}

}  // namespace base
