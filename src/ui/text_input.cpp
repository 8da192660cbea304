#include "ui/text_input.h"

#include "ui/application.h"
#include "ui/window.h"

namespace ui {

TextInput* editingTextInput() {
  Window* window = Application::shared().keyWindow();
  return window ? dynamic_cast<TextInput*>(window->firstResponder()) : nullptr;
}

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::pair<TextRange, std::string> changedRange(const std::string& from, const std::string& to) {
  size_t prefix = 0;
  const size_t shorter = std::min(from.size(), to.size());
  while (prefix < shorter && from[prefix] == to[prefix]) ++prefix;
  // The kept prefix must end on a character boundary (both texts agree up to it, so checking one does).
  while (prefix > 0 && prefix < from.size() && continuation(from[prefix])) --prefix;
  size_t suffix = 0;
  while (suffix < shorter - prefix && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix]) ++suffix;
  // The kept suffix must start on a character boundary of both texts.
  while (suffix > 0 && continuation(from[from.size() - suffix])) --suffix;
  TextRange range{prefix, from.size() - prefix - suffix};
  return {range, to.substr(prefix, to.size() - prefix - suffix)};
}

}  // namespace ui
