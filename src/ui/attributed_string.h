#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/text.h"

namespace ui {

// Attributes of a span of text. Unset values fall back to the label's own font and colour.
struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> color;
  int strikethroughStyle = 0;  // 0 none, 1 single line
  int underlineStyle = 0;      // 0 none, 1 single line
  bool operator==(const TextAttributes&) const = default;

  static TextAttributes ofFont(Font f) { return {f, std::nullopt, 0, 0}; }
  static TextAttributes ofColor(Color c) { return {std::nullopt, c, 0, 0}; }
  static TextAttributes struckThrough() { return {std::nullopt, std::nullopt, 1, 0}; }
  static TextAttributes underlined() { return {std::nullopt, std::nullopt, 0, 1}; }
};

// Text with attributed spans. Ranges count UTF-8 bytes of the text; a later span's set values win
// over an earlier one's where they overlap.
class AttributedString {
 public:
  struct Span {
    size_t location = 0, length = 0;
    TextAttributes attributes;
    bool operator==(const Span&) const = default;
  };

  AttributedString() = default;
  // The whole text with the given attributes (none: the label's).
  explicit AttributedString(std::string text, const TextAttributes& attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const { return text_.size(); }
  const std::vector<Span>& spans() const { return spans_; }

  // Adds attributes to a range; the range is clipped to the text.
  void addAttributes(const TextAttributes& attributes, size_t location, size_t length);
  // The attributes in effect at a byte of the text.
  TextAttributes attributesAt(size_t index) const;

  bool operator==(const AttributedString&) const = default;

 private:
  std::string text_;
  std::vector<Span> spans_;
};

}  // namespace ui
