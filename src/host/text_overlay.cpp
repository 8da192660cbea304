#include "host/text_overlay.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QValidator>

#include <cmath>

#include "host/painter.h"
#include "host/text_layout.h"
#include "ui/desktop_keys.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace host {

namespace {

QString styleSheet(ui::Color color) {
  QColor c = qtColor(color);
  return QStringLiteral("background: transparent; border: none; padding: 0; color: rgba(%1, %2, %3, %4);")
      .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

Qt::InputMethodHints hints(ui::KeyboardType type) {
  switch (type) {
    case ui::KeyboardType::NumberPad: return Qt::ImhDigitsOnly;
    case ui::KeyboardType::DecimalPad: return Qt::ImhFormattedNumbersOnly;
    case ui::KeyboardType::PhonePad: return Qt::ImhDialableCharactersOnly;
    case ui::KeyboardType::EmailAddress: return Qt::ImhEmailCharactersOnly;
    case ui::KeyboardType::URL: return Qt::ImhUrlCharactersOnly;
    case ui::KeyboardType::ASCIICapable: return Qt::ImhPreferLatin;
    default: return Qt::ImhNone;
  }
}

// The keys a phone's pad has: the desktop keyboard types nothing else into such a field.
const char* padKeys(ui::KeyboardType type) {
  switch (type) {
    case ui::KeyboardType::NumberPad: return "0123456789";
    case ui::KeyboardType::DecimalPad: return "0123456789.";
    case ui::KeyboardType::PhonePad: return "0123456789+*#";
    default: return nullptr;
  }
}

// A number pad's field holds a value (an amount, a count, a code): keeping only the digits of
// "1,000.50" or "20.5" would change it, so such a change is refused whole. A phone pad's field holds a
// number to dial, whose dashes and spaces are only grouping.
bool holdsAValue(ui::KeyboardType type) {
  return type == ui::KeyboardType::NumberPad || type == ui::KeyboardType::DecimalPad;
}

// Keeps of every change what the pad could have typed: a key it lacks types nothing, and a pasted
// "137-0013-7000" (a number copied from a message) gives its digits. In a field that holds a value
// only blanks are dropped: a change holding anything else the pad lacks is refused, and the editor
// keeps its text as it was before the change.
class PadKeys final : public QValidator {
 public:
  PadKeys(const char* keys, bool keepsValue, QObject* parent)
      : QValidator(parent), keys_(QString::fromLatin1(keys)), keepsValue_(keepsValue) {}

  State validate(QString& text, int& cursor) const override {
    QString kept;
    int beforeCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!keys_.contains(text[i])) {
        if (keepsValue_ && !text[i].isSpace()) return Invalid;
        continue;
      }
      kept += text[i];
      if (i < cursor) ++beforeCursor;
    }
    text = kept;
    cursor = beforeCursor;
    return Acceptable;
  }

 private:
  QString keys_;
  bool keepsValue_;
};

// A key the editor leaves goes to `leftover` instead of on to the editor's parent. The editor tells the
// input method whether it takes one (what the window system's input method asks before it composes) as
// `takesInputMethod` answers.
template <class Edit>
class Editor final : public Edit {
 public:
  Editor(QWidget* parent, TextOverlay::LeftoverHandler leftover, std::function<bool()> takesInputMethod)
      : Edit(parent), leftover_(std::move(leftover)), takesInputMethod_(std::move(takesInputMethod)) {}

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnabled && !takesInputMethod_()) return false;
    return Edit::inputMethodQuery(query);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    Edit::keyPressEvent(event);
    if (event->isAccepted()) return;
    event->accept();
    if (leftover_) leftover_(*event);
  }

 private:
  TextOverlay::LeftoverHandler leftover_;
  std::function<bool()> takesInputMethod_;
};

// A line edit draws its text this many pixels inside its left and right edges, and a pixel below the
// top of its text area when the text is aligned to the top (Qt's fixed margins).
constexpr int kLineEditHorizontalMargin = 2;
constexpr int kLineEditVerticalMargin = 1;

// Hands an editor's events to the overlay before the editor sees them.
class EditorFilter final : public QObject {
 public:
  EditorFilter(QObject* parent, std::function<bool(QEvent&)> filter) : QObject(parent), filter_(std::move(filter)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return filter_(*event); }

 private:
  std::function<bool(QEvent&)> filter_;
};

}  // namespace

TextOverlay::~TextOverlay() { close(); }

ui::TextInput* TextOverlay::input() const {
  ui::TextInput* input = ui::editingTextInput();
  return input && &input->inputOwner() == view_.lock().get() ? input : nullptr;
}

void TextOverlay::sync() {
  ui::TextInput* editing = ui::editingTextInput();
  if (editing && !editing->takesTypedInput()) editing = nullptr;
  if (!editing || &editing->inputOwner() != view_.lock().get() || !editor_) {
    close();
    if (editing) open(*editing);
    return;
  }
  apply(*editing);
}

void TextOverlay::open(ui::TextInput& input) {
  view_ = ui::weak(&input.inputOwner());
  auto takesInputMethod = [this] { return !padField_ && !held_; };
  if (input.isMultiline()) {
    // A text edit, not a plain one: a plain text edit scrolls by whole lines, so a line that overflows
    // by a little hides a whole one at the top and leaves room empty below.
    auto* edit = new Editor<QTextEdit>(parent_, leftover_, takesInputMethod);
    edit->setAcceptRichText(false);
    edit->setFrameShape(QFrame::NoFrame);
    edit->document()->setDocumentMargin(0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(edit, &QTextEdit::textChanged, edit, [this] { edited(); });
    editor_ = edit;
  } else {
    // Enter, which a line edit leaves, is the window's: the input's return key.
    auto* edit = new Editor<QLineEdit>(parent_, leftover_, takesInputMethod);
    edit->setFrame(false);
    // textEdited: the member's changes only, not the program's.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { edited(); });
    if (const char* keys = padKeys(input.keyboardType())) {
      edit->setValidator(new PadKeys(keys, holdsAValue(input.keyboardType()), edit));
      // A pad has no letters to compose from: no input method composes in its field, so a stray letter
      // is a key the pad lacks, dropped, and Tab goes on instead of into a composition.
      padField_ = true;
    }
    editor_ = edit;
  }
  editor_->setInputMethodHints(hints(input.keyboardType()));
  filter_ = new EditorFilter(editor_, [this](QEvent& event) { return filter(event); });
  editor_->installEventFilter(filter_);
  apply(input);
  // The caret at the end of the text, as a tap into an input leaves it.
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) line->end(false);
  if (auto* text = qobject_cast<QTextEdit*>(editor_.data())) text->moveCursor(QTextCursor::End);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  if (parent_) parent_->setFocusProxy(editor_);
}

bool TextOverlay::forward(const QKeyEvent& event) {
  if (!editor_) return false;
  if (boxInFront()) return true;  // the box's, and it had no use for it
  editor_->setFocus(Qt::OtherFocusReason);
  QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                 ushort(event.count()));
  forwarding_ = true;
  QCoreApplication::sendEvent(editor_, &copy);
  forwarding_ = false;
  return true;
}

bool TextOverlay::boxInFront() const {
  auto view = view_.lock();
  return view && ui::boxStandsInFrontOf(*view);
}

bool TextOverlay::filter(QEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    if (keys_ && !forwarding_ && keys_(static_cast<QKeyEvent&>(event))) return true;
    // A box in front takes the keys: what it has no use for is nobody's.
    return boxInFront();
  }
  // Nor does an input method type under a box; the word it was composing was ended when the box came.
  if (event.type() == QEvent::InputMethod && !ending_ && boxInFront()) return true;
  if (event.type() == QEvent::InputMethod && padField_) {
    // A composition that reaches a pad's field all the same is dropped; what it commits is typing.
    auto& im = static_cast<QInputMethodEvent&>(event);
    if (im.preeditString().isEmpty()) return false;
    if (!im.commitString().isEmpty()) {
      QInputMethodEvent commit;
      commit.setCommitString(im.commitString(), im.replacementStart(), im.replacementLength());
      QCoreApplication::sendEvent(editor_, &commit);
    }
    return true;
  }
  if (event.type() == QEvent::InputMethod) {
    preedit_ = static_cast<QInputMethodEvent&>(event).preeditString();
    bool composing = !preedit_.isEmpty();
    if (composing != composing_) {
      composing_ = composing;
      if (parent_) parent_->update();
    }
  }
  return false;
}

void TextOverlay::endComposition() {
  if (!editor_ || !composing_) return;
  ending_ = true;
  // The window system's input method gives the editor the word it shows, and forgets it.
  if (QGuiApplication::focusObject() == editor_) QGuiApplication::inputMethod()->commit();
  if (editor_ && composing_) {
    // It did not (none is at work, or the editor is not its focus): the word is taken as shown.
    QInputMethodEvent commit;
    commit.setCommitString(preedit_);
    QCoreApplication::sendEvent(editor_, &commit);
    QGuiApplication::inputMethod()->reset();
  }
  ending_ = false;
}

void TextOverlay::setHeld(bool held) {
  if (held == held_) return;
  // The word being composed is the member's: it goes into the input before the box takes the keys, and
  // no candidate window stands over the box.
  if (held) endComposition();
  held_ = held;
  // The input method asks again whether the editor takes one.
  if (editor_ && QGuiApplication::focusObject() == editor_) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TextOverlay::close() {
  view_.reset();
  composing_ = false;
  preedit_.clear();
  padField_ = false;
  covered_ = false;
  held_ = false;
  if (editor_) {
    if (parent_ && parent_->focusProxy() == editor_) parent_->setFocusProxy(nullptr);
    editor_->removeEventFilter(filter_);
    // Deleted later: the editor may be inside one of its own signals.
    QObject::disconnect(editor_, nullptr, editor_, nullptr);
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    if (parent_) parent_->setFocus(Qt::OtherFocusReason);
  }
}

void TextOverlay::apply(ui::TextInput& input) {
  // A text view's editor fills its box and scrolls the text itself.
  ui::Rect r = input.textFrameInWindow();
  ui::View& owner = input.inputOwner();
  if (ui::Window* window = owner.window()) r.origin = r.origin + window->frame().origin;
  const double scale = canvas_.scale;
  const QRectF area = canvas_.toWindow(r);

  // The font as the canvas draws it: the painter scales the outlines of the font of the input's size.
  const QFont drawn = qtFont(input.font());
  QFont font = drawn;
  font.setPointSizeF(drawn.pixelSize() * scale * 72.0 / std::max(1, editor_->logicalDpiY()));
  if (editor_->font() != font) editor_->setFont(font);

  QRect geometry = area.toAlignedRect();
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    // The editor's text on the baseline and at the left edge of the text the input shows when it is not
    // edited: one line, centred in the text area (as the input's label stands).
    const QFontMetricsF shown(drawn);
    const double lineHeight = ui::lineHeightOf(input.font());
    const double baseline = area.top() + ((r.height() - lineHeight) / 2 + shown.ascent()) * scale;
    const int left = int(std::lround(area.left())) - kLineEditHorizontalMargin;
    const int right = int(std::lround(area.right())) + kLineEditHorizontalMargin;
    const double ascent = QFontMetricsF(font).ascent();
    const int top = int(std::floor(std::min(area.top(), baseline - ascent - kLineEditVerticalMargin)));
    const int bottom = int(std::ceil(std::max(area.bottom(), baseline + QFontMetricsF(font).descent() + 1)));
    geometry = QRect(left, top, right - left, bottom - top);
    const int margin = int(std::lround(baseline - ascent - kLineEditVerticalMargin - top));
    if (line->textMargins().top() != margin) line->setTextMargins(0, margin, 0, 0);
    Qt::Alignment alignment = qtAlignment(input.textAlignment()) | Qt::AlignTop;
    if (line->alignment() != alignment) line->setAlignment(alignment);
    auto echo = input.isSecureTextEntry() ? QLineEdit::Password : QLineEdit::Normal;
    if (line->echoMode() != echo) line->setEchoMode(echo);
  }
  if (editor_->geometry() != geometry) editor_->setGeometry(geometry);
  QString sheet = styleSheet(input.textColor());
  if (editor_->styleSheet() != sheet) editor_->setStyleSheet(sheet);
  if (std::string text = input.text(); text != editorText()) setEditorText(text);
  // The text's area less a point on each side, into which the edges of what stands beside may blur.
  setCovered(paintedOver(owner, r.insetBy(1, 1)));
  setHeld(ui::boxStandsInFrontOf(owner));
}

void TextOverlay::setCovered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  if (covered) {
    auto* unseen = new QGraphicsOpacityEffect(editor_);
    unseen->setOpacity(0);
    editor_->setGraphicsEffect(unseen);
  } else {
    editor_->setGraphicsEffect(nullptr);
  }
  editor_->setAttribute(Qt::WA_TransparentForMouseEvents, covered);
  // The screen draws the input's text, or leaves it to the editor again.
  if (parent_) parent_->update();
}

void TextOverlay::edited() {
  if (applying_) return;
  ui::TextInput* in = input();
  if (!in) return;
  auto keep = in->inputOwner().shared_from_this();
  // Refused by the input's delegate: the editor shows what the input holds.
  if (!in->replaceTextAsTyped(editorText())) setEditorText(in->text());
}

std::string TextOverlay::editorText() const {
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) return line->text().toStdString();
  if (auto* text = qobject_cast<QTextEdit*>(editor_.data())) return text->toPlainText().toStdString();
  return {};
}

void TextOverlay::setEditorText(const std::string& text) {
  applying_ = true;
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    int cursor = line->cursorPosition();
    line->setText(qtString(text));
    line->setCursorPosition(std::min<int>(cursor, int(line->text().size())));
  } else if (auto* edit = qobject_cast<QTextEdit*>(editor_.data())) {
    int cursor = edit->textCursor().position();
    edit->setPlainText(qtString(text));
    QTextCursor c = edit->textCursor();
    c.setPosition(std::min(cursor, edit->document()->characterCount() - 1));
    edit->setTextCursor(c);
  }
  applying_ = false;
}

}  // namespace host
