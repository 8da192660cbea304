/*
 * Lays out HTML with QTextDocument for web views, with every resource load answered empty, and
 * keeps the few most recent layouts. QtHTMLLayout::page caches up to four documents keyed on html,
 * base URL and width, moving a hit to the front. pageSize and shownPage both go through page, so a
 * web view's measuring and painting share one HtmlDocument as long as they pass the same width.
 */
#include "host/html_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

#include <algorithm>

#include "host/text_layout.h"

namespace host {

namespace {

// Resources are never loaded: no network, no files.
class OfflineDocument final : public QTextDocument {
 protected:
  // An empty answer for every resource keeps images blank and means nothing is read or fetched.
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

HtmlDocument::HtmlDocument(const std::string& html, double width, const std::string& baseURL)
    : document_(std::make_unique<OfflineDocument>()) {
  if (!baseURL.empty()) document_->setBaseUrl(QUrl(qtString(baseURL)));
  document_->setDefaultFont(qtFont(ui::Font::systemFont(kDefaultFontSize)));
  // The 8-point margin is part of the laid-out size that size() reports.
  document_->setDocumentMargin(8);
  document_->setUndoRedoEnabled(false);
  document_->setHtml(qtString(html));
  // Zero or a negative width falls back to the content's natural width.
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
  // Text is painted black whatever the surrounding widget's palette says.
  context.palette.setColor(QPalette::Text, Qt::black);
  painter.save();
  // IntersectClip narrows any clip the caller set instead of replacing it.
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

std::shared_ptr<const HtmlDocument> QtHTMLLayout::page(std::string_view html, const std::string& baseURL,
                                                       double viewportWidth) const {
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    // Widths are compared exactly, so 980 and a value one rounding away from it are separate
    // entries.
    if (it->width == viewportWidth && it->html == html && it->baseURL == baseURL) {
      // The splice moves the hit to the front without copying, keeping the list in recency order
      // for the eviction below.
      recent_.splice(recent_.begin(), recent_, it);
      return it->document;
    }
  }
  std::string text(html);
  auto document = std::make_shared<const HtmlDocument>(text, viewportWidth, baseURL);
  recent_.push_front({std::move(text), baseURL, viewportWidth, document});
  // A fifth distinct page drops the least recent one. Callers still holding its shared_ptr keep
  // that document alive.
  if (recent_.size() > kKept) recent_.pop_back();
  return document;
}

ui::Size QtHTMLLayout::pageSize(std::string_view html, const std::string& baseURL, double viewportWidth) const {
  ui::Size size = page(html, baseURL, viewportWidth)->size();
  // The body is never narrower than the viewport.
  return {std::max(size.width, viewportWidth), size.height};
}

std::shared_ptr<const HtmlDocument> shownPage(const ui::WebView& web) {
  auto* layout = dynamic_cast<const QtHTMLLayout*>(&ui::htmlLayout());
  // Returns nullptr when another layout is installed, or when there is no page, width or zoom to
  // draw with.
  if (!layout || web.html().empty() || web.viewport() <= 0 || web.zoomScale() <= 0) return nullptr;
  // The viewport it was measured in (the view's width, or the desktop width the page is scaled down
  // from), so the page drawn is the one measured.
  return layout->page(web.html(), web.baseURL().value_or(""), web.viewport());
}

}  // namespace host
