/*
 * Keeps a text with a list of attribute spans in the order they were added. It answers the
 * attributes at one byte by folding every span that covers it, so a later span's set fields
 * override an earlier one's.
 */
#include "ui/attributed_string.h"

namespace ui {

AttributedString::AttributedString(std::string text, const TextAttributes& attributes) : text_(std::move(text)) {
  // Empty text or all-default attributes add no span.
  if (!text_.empty() && attributes != TextAttributes{}) spans_.push_back({0, text_.size(), attributes});
}

void AttributedString::addAttributes(const TextAttributes& attributes, size_t location, size_t length) {
  if (location >= text_.size()) return;
  length = std::min(length, text_.size() - location);
  if (length > 0) spans_.push_back({location, length, attributes});
}

TextAttributes AttributedString::attributesAt(size_t index) const {
  TextAttributes merged;
  for (const Span& s : spans_) {
    // A span covers bytes from location up to, but not including, location plus length: location 2
    // and length 3 cover bytes 2, 3 and 4.
    if (index < s.location || index >= s.location + s.length) continue;
    const TextAttributes& a = s.attributes;
    if (a.font) merged.font = a.font;
    if (a.color) merged.color = a.color;
    // A zero style counts as unset, so a later span cannot turn off an earlier strikethrough or
    // underline.
    if (a.strikethroughStyle) merged.strikethroughStyle = a.strikethroughStyle;
    if (a.underlineStyle) merged.underlineStyle = a.underlineStyle;
  }
  return merged;
}

}  // namespace ui
