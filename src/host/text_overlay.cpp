#include "host/text_overlay.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <vector>

#include "host/text_layout.h"

namespace host {

namespace {

std::vector<TextInputReader>& readers() {
  static std::vector<TextInputReader> list;
  return list;
}

QString styleSheet(const TextInput& input) {
  QColor c = qtColor(input.textColor);
  return QStringLiteral("background: transparent; border: none; padding: 0; color: rgba(%1, %2, %3, %4);")
      .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

void addTextInputReader(TextInputReader reader) { readers().push_back(std::move(reader)); }

std::optional<TextInput> readTextInput(ui::View& view) {
  for (const auto& reader : readers()) {
    if (auto input = reader(view)) return input;
  }
  return std::nullopt;
}

TextOverlay::~TextOverlay() { close(); }

void TextOverlay::sync(ui::Window* window) {
  ui::View* responder = window ? window->firstResponder() : nullptr;
  auto current = view_.lock();
  if (responder != current.get()) {
    close();
    if (!responder) return;
    auto input = readTextInput(*responder);
    if (!input) return;
    open(*responder, *input);
    return;
  }
  if (!current || !editor_) return;
  auto input = readTextInput(*current);
  if (!input) return close();
  place(*current, *input);
  if (input->text != editorText()) setEditorText(input->text);
  edited_ = input->edited;
  returned_ = input->returned;
}

void TextOverlay::open(ui::View& view, const TextInput& input) {
  view_ = ui::weak(&view);
  multiline_ = input.multiline;
  edited_ = input.edited;
  returned_ = input.returned;
  if (multiline_) {
    auto* edit = new QPlainTextEdit(parent_);
    edit->setFrameShape(QFrame::NoFrame);
    edit->document()->setDocumentMargin(0);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (input.placeholder) edit->setPlaceholderText(qtString(*input.placeholder));
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
      if (!applying_ && edited_) edited_(editorText());
    });
    editor_ = edit;
  } else {
    auto* edit = new QLineEdit(parent_);
    edit->setFrame(false);
    edit->setEchoMode(input.secure ? QLineEdit::Password : QLineEdit::Normal);
    edit->setAlignment(qtAlignment(input.alignment) | Qt::AlignVCenter);
    if (input.placeholder) edit->setPlaceholderText(qtString(*input.placeholder));
    // textEdited: the member's changes only, not the program's.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
      if (edited_) edited_(text.toStdString());
    });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
      if (returned_) returned_();
    });
    editor_ = edit;
  }
  editor_->setFont(qtFont(input.font));
  editor_->setStyleSheet(styleSheet(input));
  setEditorText(input.text);
  place(view, input);
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
}

void TextOverlay::close() {
  view_.reset();
  edited_ = {};
  returned_ = {};
  if (editor_) {
    // Deleted later: the editor may be inside one of its own signals.
    QObject::disconnect(editor_, nullptr, editor_, nullptr);
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    if (parent_) parent_->setFocus(Qt::OtherFocusReason);
  }
}

void TextOverlay::place(ui::View& view, const TextInput& input) {
  ui::Rect r = view.convertRectToView(view.bounds(), nullptr).inset(input.insets);
  QRect geometry(int(std::floor(r.x())), int(std::floor(r.y())), int(std::ceil(r.width())), int(std::ceil(r.height())));
  if (editor_->geometry() != geometry) editor_->setGeometry(geometry);
}

std::string TextOverlay::editorText() const {
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) return line->text().toStdString();
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor_.data())) return text->toPlainText().toStdString();
  return {};
}

void TextOverlay::setEditorText(const std::string& text) {
  applying_ = true;
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    line->setText(qtString(text));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(editor_.data())) {
    edit->setPlainText(qtString(text));
    edit->moveCursor(QTextCursor::End);
  }
  applying_ = false;
}

bool TextOverlay::type(const std::string& text) {
  if (!editor_) return false;
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
    // As keystrokes: insert() at the cursor reports through textEdited like typing does.
    line->insert(qtString(text));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(editor_.data())) {
    edit->insertPlainText(qtString(text));
  }
  return true;
}

}  // namespace host
