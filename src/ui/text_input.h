#pragma once

#include <cstdint>
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/label.h"
#include "ui/text.h"

namespace ui {

class View;

enum class KeyboardType : uint8_t {
  Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5,
  NamePhonePad = 6, EmailAddress = 7, DecimalPad = 8,
};

enum class ReturnKeyType : uint8_t { Default = 0, Go = 1, Next = 4, Search = 6, Send = 7, Done = 9 };

// A range of a text in UTF-8 bytes (the platform counts UTF-16 units; the layer counts bytes).
struct TextRange {
  size_t location = 0, length = 0;
  bool operator==(const TextRange&) const = default;
};

// A view that takes typed text: TextField and TextView (a SearchBar edits through its TextField).
//
// The host lays a real Qt line or text edit over the one being edited (editingTextInput()), in the
// rectangle textFrameInWindow(), with its font, colour, alignment, secure entry and keyboard type, so
// input methods work. On every change in that edit it calls replaceTextAsTyped() with the whole new
// text; when that answers false (the delegate refused the change) it puts text() back. Enter calls
// returnKeyPressed(). When the program changes the text itself (a picker's done, a cleared search) the
// display generation moves and the host copies text() into its edit again.
class TextInput {
 public:
  virtual ~TextInput() = default;

  virtual View& inputOwner() = 0;
  virtual std::string text() const = 0;
  // The member's typing replaced the text: the delegate is asked about the changed range (the common
  // prefix and suffix of old and new are kept), then the text is set and editing-changed is sent.
  virtual bool replaceTextAsTyped(const std::string& text) = 0;
  // Enter or the keyboard's return key.
  virtual void returnKeyPressed() = 0;

  virtual bool isSecureTextEntry() const { return false; }
  virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
  virtual bool isMultiline() const { return false; }
  // False while an input view (a wheel) replaces the keyboard: the host shows no edit then.
  virtual bool takesTypedInput() const = 0;
  // Whether a caret is shown (wheel fields show none).
  virtual bool showsCaret() const { return takesTypedInput(); }
  // Whether Tab with no input to go to ends the editing instead of keeping it (a count, whose typing
  // has nothing left to finish there).
  virtual bool leavesOnTabAtEnd() const { return false; }
  // Where the text is drawn, in window coordinates.
  virtual Rect textFrameInWindow() const = 0;
  virtual Font font() const = 0;
  virtual Color textColor() const = 0;
  virtual TextAlignment textAlignment() const = 0;
};

// The text input that is first responder of the key window, if any.
TextInput* editingTextInput();

// The range that differs between two texts (in `from`) and what replaces it (from `to`), cut at
// UTF-8 character boundaries.
std::pair<TextRange, std::string> changedRange(const std::string& from, const std::string& to);

}  // namespace ui
