#include "host/text_overlay.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include <cmath>

#include "host/text_layout.h"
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
    case ui::KeyboardType::NumberPad: return "[0-9]*";
    case ui::KeyboardType::DecimalPad: return "[0-9.]*";
    case ui::KeyboardType::PhonePad: return "[0-9+*#]*";
    default: return nullptr;
  }
}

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
  if (input.isMultiline()) {
    auto* edit = new QPlainTextEdit(parent_);
    edit->setFrameShape(QFrame::NoFrame);
    edit->document()->setDocumentMargin(0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { edited(); });
    editor_ = edit;
  } else {
    auto* edit = new QLineEdit(parent_);
    edit->setFrame(false);
    // textEdited: the member's changes only, not the program's.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { edited(); });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
      if (auto* in = this->input()) in->returnKeyPressed();
    });
    if (const char* keys = padKeys(input.keyboardType())) {
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(keys)), edit));
    }
    editor_ = edit;
  }
  editor_->setInputMethodHints(hints(input.keyboardType()));
  apply(input);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

void TextOverlay::close() {
  view_.reset();
  if (editor_) {
    // Deleted later: the editor may be inside one of its own signals.
    QObject::disconnect(editor_, nullptr, editor_, nullptr);
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    if (parent_) parent_->setFocus(Qt::OtherFocusReason);
  }
}

void TextOverlay::apply(ui::TextInput& input) {
  ui::Rect r = input.textFrameInWindow();
  // A text view's text runs on below what shows; the editor scrolls it itself.
  ui::View& owner = input.inputOwner();
  if (input.isMultiline()) r = r.intersection(owner.convertRectToView(owner.bounds(), nullptr));
  if (ui::Window* window = owner.window()) r.origin = r.origin + window->frame().origin;
  QRect geometry(int(std::floor(r.x())), int(std::floor(r.y())), int(std::ceil(r.width())), int(std::ceil(r.height())));
  if (editor_->geometry() != geometry) editor_->setGeometry(geometry);

  QFont font = qtFont(input.font());
  if (editor_->font() != font) editor_->setFont(font);
  QString sheet = styleSheet(input.textColor());
  if (editor_->styleSheet() != sheet) editor_->setStyleSheet(sheet);
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    auto echo = input.isSecureTextEntry() ? QLineEdit::Password : QLineEdit::Normal;
    if (line->echoMode() != echo) line->setEchoMode(echo);
    Qt::Alignment alignment = qtAlignment(input.textAlignment()) | Qt::AlignVCenter;
    if (line->alignment() != alignment) line->setAlignment(alignment);
  }
  if (std::string text = input.text(); text != editorText()) setEditorText(text);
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
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor_.data())) return text->toPlainText().toStdString();
  return {};
}

void TextOverlay::setEditorText(const std::string& text) {
  applying_ = true;
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    int cursor = line->cursorPosition();
    line->setText(qtString(text));
    line->setCursorPosition(std::min<int>(cursor, int(line->text().size())));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(editor_.data())) {
    int cursor = edit->textCursor().position();
    edit->setPlainText(qtString(text));
    QTextCursor c = edit->textCursor();
    c.setPosition(std::min(cursor, edit->document()->characterCount() - 1));
    edit->setTextCursor(c);
  }
  applying_ = false;
}

}  // namespace host
