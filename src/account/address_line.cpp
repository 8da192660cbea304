#include "account/address_line.h"

#include <string_view>

namespace account {

namespace {

// The length of the line break at the start of `text`, 0 when it starts with none.
size_t lineBreakAt(std::string_view text) {
  if (text.starts_with("\r\n")) return 2;
  if (text.starts_with('\n') || text.starts_with('\r')) return 1;
  for (std::string_view mark : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
    if (text.starts_with(mark)) return mark.size();
  return 0;
}

}  // namespace

std::string addressOnOneLine(const std::string& address) {
  std::string line;
  bool breakPending = false;  // a break after text, written as a space only once more text follows
  for (size_t i = 0; i < address.size();) {
    if (size_t n = lineBreakAt(std::string_view(address).substr(i))) {
      if (!line.empty()) breakPending = true;
      i += n;
      continue;
    }
    if (breakPending) line.push_back(' ');
    breakPending = false;
    line.push_back(address[i++]);
  }
  return line;
}

}  // namespace account
