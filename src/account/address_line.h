#pragma once

#include <string>

namespace account {

// An address as a label of one line shows it: each line break inside it (as typed, or as the server
// stored it: "\n", "\r\n", "\r", U+0085, U+2028, U+2029) stands as a space, and those at its ends are
// dropped. A label of one line would show only the text before the first break and lay out an empty
// line for one at the end, so the line would hold less of the address than it has room for. Every
// place that shows an address on one line shows it so (the book's cards, the confirmations).
std::string addressOnOneLine(const std::string& address);

}  // namespace account
