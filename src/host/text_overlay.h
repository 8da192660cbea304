#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include <functional>
#include <memory>
#include <string>

#include "host/canvas.h"
#include "ui/text_input.h"
#include "ui/view.h"

namespace host {

// A real Qt editor laid over the text input being edited (ui::editingTextInput()), so that input
// methods (Chinese) work: a line edit for a field, a text edit for a text view. Every change the member
// makes in it goes to the input as typing; when the input refuses it, the editor shows the input's text
// again. Enter in a line edit is the return key; in a text edit it types a new line at the caret. An
// input whose keyboard is replaced by a wheel gets no editor. The parent is the screen widget; the
// editor stands where the canvas draws the input, its text at the size and on the line where the input's
// own text is drawn. While it is open the parent hands its focus to it, so a click on the screen keeps
// the typing in the input. Keys pressed in the editor go first to `keys` (the window's own keys), which
// answers whether it used them.
class TextOverlay {
 public:
  using KeyHandler = std::function<bool(QKeyEvent&)>;
  explicit TextOverlay(QWidget* parent, KeyHandler keys = {}) : parent_(parent), keys_(std::move(keys)) {}
  ~TextOverlay();
  TextOverlay(const TextOverlay&) = delete;
  TextOverlay& operator=(const TextOverlay&) = delete;

  // Follows the input being edited: opens, moves or closes the editor, and takes in text the program
  // set on the input.
  void sync();
  // The view whose text the editor shows (its own painted text is left out), if any.
  const ui::View* editing() const { return view_.lock().get(); }
  QWidget* editor() const { return editor_; }
  // Whether an input method is composing text in the editor (its preedit text shows).
  bool composing() const { return composing_; }
  // Where the screen stands in the parent; the editor follows at the next sync().
  void setCanvas(const Canvas& canvas) { canvas_ = canvas; }

 private:
  // The input the editor belongs to, while it is still the one being edited.
  ui::TextInput* input() const;
  void open(ui::TextInput& input);
  void close();
  void apply(ui::TextInput& input);
  void edited();
  std::string editorText() const;
  void setEditorText(const std::string& text);

  // The editor's events before the editor: the window's keys, and the input method's composing.
  bool filter(QEvent& event);

  QWidget* parent_;
  KeyHandler keys_;
  Canvas canvas_;
  QPointer<QWidget> editor_;
  QPointer<QObject> filter_;
  std::weak_ptr<ui::View> view_;
  bool applying_ = false;  // the input's text is being put in the editor
  bool composing_ = false;
};

}  // namespace host
