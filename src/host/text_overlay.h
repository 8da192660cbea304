#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/label.h"
#include "ui/text.h"
#include "ui/view.h"
#include "ui/window.h"

namespace host {

// What the overlay needs of an input view of the layer, read afresh on every sync.
struct TextInput {
  bool multiline = false;
  std::string text;
  std::optional<std::string> placeholder;
  ui::Font font;
  ui::Color textColor = ui::Color::black();
  ui::TextAlignment alignment = ui::TextAlignment::Left;
  bool secure = false;
  ui::EdgeInsets insets;  // where the text stands inside the view's bounds
  // The member changed the text in the editor (each keystroke, each input-method commit).
  std::function<void(const std::string& text)> edited;
  // Return in a single-line input.
  std::function<void()> returned;
};

// Reads an input view; nullopt when the view is no text input the reader knows.
using TextInputReader = std::function<std::optional<TextInput>(ui::View& view)>;
// Readers are asked in the order they were added; the layer's own inputs are known from the start.
void addTextInputReader(TextInputReader reader);
std::optional<TextInput> readTextInput(ui::View& view);

// A real Qt editor laid over the input that is first responder, so that input methods (Chinese) work;
// its text flows back to the input on every change. The parent is the screen widget, whose logical
// pixels are points.
class TextOverlay {
 public:
  explicit TextOverlay(QWidget* parent) : parent_(parent) {}
  ~TextOverlay();

  // Follows the window's first responder: opens, moves or closes the editor, and takes in text the
  // program set on the input.
  void sync(ui::Window* window);
  // The input being edited, if any.
  const ui::View* editing() const { return view_.lock().get(); }
  QWidget* editor() const { return editor_; }
  // Text typed into the editor, as a keyboard would (automation); false when nothing is edited.
  bool type(const std::string& text);

 private:
  void open(ui::View& view, const TextInput& input);
  void close();
  void place(ui::View& view, const TextInput& input);
  std::string editorText() const;
  void setEditorText(const std::string& text);

  QWidget* parent_;
  QPointer<QWidget> editor_;
  std::weak_ptr<ui::View> view_;
  std::function<void(const std::string&)> edited_;
  std::function<void()> returned_;
  bool multiline_ = false;
  bool applying_ = false;  // the program's text is being put in the editor
};

}  // namespace host
