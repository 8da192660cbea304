#include "host/html_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include "host/text_layout.h"

namespace host {

namespace {

// Resources are never loaded: no network, no files.
class OfflineDocument final : public QTextDocument {
 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

HtmlDocument::HtmlDocument(const std::string& html, double width) : document_(std::make_unique<OfflineDocument>()) {
  document_->setDefaultFont(qtFont(ui::Font::systemFont(kDefaultFontSize)));
  document_->setDocumentMargin(8);
  document_->setUndoRedoEnabled(false);
  document_->setHtml(qtString(html));
  if (width > 0) {
    document_->setTextWidth(width);
  } else {
    document_->setTextWidth(document_->idealWidth());
  }
}

ui::Size HtmlDocument::size() const {
  QSizeF s = document_->size();
  return {ui::ceilToPixel(s.width()), ui::ceilToPixel(s.height())};
}

void HtmlDocument::paint(QPainter& painter, const ui::Rect& visible) const {
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(visible.x(), visible.y(), visible.width(), visible.height());
  context.palette.setColor(QPalette::Text, Qt::black);
  painter.save();
  painter.setClipRect(context.clip, Qt::IntersectClip);
  document_->documentLayout()->draw(&painter, context);
  painter.restore();
}

std::optional<std::string> HtmlDocument::linkAt(ui::Point point) const {
  QString href = document_->documentLayout()->anchorAt({point.x, point.y});
  if (href.isEmpty()) return std::nullopt;
  return href.toStdString();
}

std::string HtmlDocument::plainText() const { return document_->toPlainText().toStdString(); }

}  // namespace host
