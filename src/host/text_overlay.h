#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "ui/text_input.h"
#include "ui/view.h"

namespace host {

// A real Qt editor laid over the text input being edited (ui::editingTextInput()), so that input
// methods (Chinese) work: a line edit for a field, a text edit for a text view. Every change the member
// makes in it goes to the input as typing; when the input refuses it, the editor shows the input's text
// again. Enter in a line edit is the return key; in a text edit it types a new line at the caret. An
// input whose keyboard is replaced by a wheel gets no editor. The parent is the screen widget, whose
// logical pixels are points.
class TextOverlay {
 public:
  explicit TextOverlay(QWidget* parent) : parent_(parent) {}
  ~TextOverlay();
  TextOverlay(const TextOverlay&) = delete;
  TextOverlay& operator=(const TextOverlay&) = delete;

  // Follows the input being edited: opens, moves or closes the editor, and takes in text the program
  // set on the input.
  void sync();
  // The view whose text the editor shows (its own painted text is left out), if any.
  const ui::View* editing() const { return view_.lock().get(); }
  QWidget* editor() const { return editor_; }

 private:
  // The input the editor belongs to, while it is still the one being edited.
  ui::TextInput* input() const;
  void open(ui::TextInput& input);
  void close();
  void apply(ui::TextInput& input);
  void edited();
  std::string editorText() const;
  void setEditorText(const std::string& text);

  QWidget* parent_;
  QPointer<QWidget> editor_;
  std::weak_ptr<ui::View> view_;
  bool applying_ = false;  // the input's text is being put in the editor
};

}  // namespace host
