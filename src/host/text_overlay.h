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
// again. A number field keeps what its phone pad could type of a paste or a commit, and takes no input
// method's composition (a pad has no letters to compose from). Enter in a text edit types a new line at
// the caret. An input whose keyboard is replaced by a wheel gets no editor. The parent is the screen
// widget; the editor stands where the canvas draws the input, its text at the size and on the line
// where the input's own text is drawn (a text view's editor fills the text view's box). While it is
// open the parent hands its focus to it, so a click on the screen keeps the typing in the input.
//
// What the screen shows in front of the input (a message, an alert, a sheet, a bar) covers its text and
// caret: while anything stands there, the editor steps aside, unseen and letting clicks through to the
// window, and the screen draws the input's text itself, under what covers it. The editor keeps the
// focus meanwhile, so typing under a message goes on. A box the member answers (an alert, a sheet, an
// overlay: ui::boxStandsInFrontOf) takes the keys instead: the editor then takes no typing and no input
// method, and the word an input method was composing when the box came is committed as it showed.
//
// Keys pressed in the editor go first to `keys` (the window's own keys), which answers whether it used
// them; a key the editor then leaves (Enter in a line edit, a Ctrl+letter it has no use for) goes to
// `leftover` and nowhere else: handed on to the parent, as Qt does with a key a widget ignores, it would
// reach the window that forwards typing to the editor.
class TextOverlay {
 public:
  using KeyHandler = std::function<bool(QKeyEvent&)>;
  using LeftoverHandler = std::function<void(QKeyEvent&)>;
  explicit TextOverlay(QWidget* parent, KeyHandler keys = {}, LeftoverHandler leftover = {})
      : parent_(parent), keys_(std::move(keys)), leftover_(std::move(leftover)) {}
  ~TextOverlay();
  TextOverlay(const TextOverlay&) = delete;
  TextOverlay& operator=(const TextOverlay&) = delete;

  // Follows the input being edited: opens, moves or closes the editor, and takes in text the program
  // set on the input.
  void sync();
  // The view whose text the editor shows (its own painted text is left out), if any: none while the
  // input is covered.
  const ui::View* editing() const { return covered_ ? nullptr : view_.lock().get(); }
  QWidget* editor() const { return editor_; }
  // A key that reached the window while an input is edited is the editor's typing: given to it once
  // (the window's keys have had it); false when there is no editor.
  bool forward(const QKeyEvent& event);
  // Whether an input method is composing text in the editor (its preedit text shows).
  bool composing() const { return composing_; }
  // Commits the word being composed as the editor shows it, as editing that ends does on a phone and in
  // a desktop field: the input holds what the member saw.
  void endComposition();
  // Where the screen stands in the parent; the editor follows at the next sync().
  void setCanvas(const Canvas& canvas) { canvas_ = canvas; }

 private:
  // The input the editor belongs to, while it is still the one being edited.
  ui::TextInput* input() const;
  void open(ui::TextInput& input);
  void close();
  void apply(ui::TextInput& input);
  void setCovered(bool covered);
  void setHeld(bool held);
  // A box stands in front of the input: the keys are the box's.
  bool boxInFront() const;
  void edited();
  std::string editorText() const;
  void setEditorText(const std::string& text);

  // The editor's events before the editor: the window's keys, and the input method's composing.
  bool filter(QEvent& event);

  QWidget* parent_;
  KeyHandler keys_;
  LeftoverHandler leftover_;
  Canvas canvas_;
  QPointer<QWidget> editor_;
  QPointer<QObject> filter_;
  std::weak_ptr<ui::View> view_;
  bool applying_ = false;  // the input's text is being put in the editor
  bool composing_ = false;
  QString preedit_;  // the input method's word being composed
  bool padField_ = false;  // the editor is a pad's: it takes no composition
  bool forwarding_ = false;  // a key the window's keys have had is on its way into the editor
  bool covered_ = false;     // something the screen shows stands in front of the input
  bool held_ = false;        // a box stands in front of the input
  bool ending_ = false;      // the composition is being committed
};

}  // namespace host
