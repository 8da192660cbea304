#include "host/painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "host/html_document.h"
#include "host/images.h"
#include "host/text_layout.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/device.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar.h"
#include "ui/text_field.h"
#include "ui/text_view.h"
#include "ui/web_view.h"
#include "ui/window.h"

namespace host {

namespace {

// The platform's bars when no tint is set: near-white, with a hairline towards the content.
constexpr ui::Color kDefaultBarColor = ui::Color::white(0.97f);
constexpr ui::Color kHairlineColor = ui::Color::white(0, 0.3f);
constexpr double kHairline = 0.5;

QRectF qtRect(const ui::Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QPainterPath roundedShape(const QRectF& rect, double radius) {
  QPainterPath path;
  double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
  path.addRoundedRect(rect, r, r);
  return path;
}

// Whether nothing of the view or of what it holds can show inside `clip` (given in its superview's
// bounds coordinates). Views under a transform are always painted.
bool outside(const ui::View& view, const QRectF& clip) {
  if (!view.transform().isIdentity()) return false;
  QRectF frame = qtRect(view.frame());
  if (frame.intersects(clip)) return false;
  if (view.clipsToBounds() || view.subviews().empty()) return true;
  ui::Point origin = view.bounds().origin;
  QRectF inner = clip.translated(origin.x - frame.x(), origin.y - frame.y());
  return std::all_of(view.subviews().begin(), view.subviews().end(),
                     [&](const auto& child) { return child->isHidden() || outside(*child, inner); });
}

class TreePainter {
 public:
  explicit TreePainter(QPainter& painter, const PaintOptions& options)
      : p_(painter), editedText_(editedText(options)), hiddenPlaceholder_(composedOver(options)) {}
  // Paints only what comes after `view` and outside it.
  TreePainter(QPainter& painter, const ui::View& after) : TreePainter(painter, PaintOptions{}) {
    after_ = &after;
    drawing_ = false;
  }
  // Whether the painting has passed the view it paints after: no part of it was clipped away.
  bool passed() const { return drawing_; }

  // `clip`: the area that can show, in the superview's bounds coordinates (none: not known).
  void paint(const ui::View& view, std::optional<QRectF> clip) {
    if (view.isHidden() || view.alpha() < 0.01f || &view == editedText_ || &view == hiddenPlaceholder_) return;
    if (&view == after_) {
      drawing_ = true;
      return;
    }
    if (clip && outside(view, *clip)) return;
    const ui::Rect frame = view.frame();
    const ui::Transform& t = view.transform();
    p_.save();
    if (t.isIdentity()) {
      p_.translate(frame.x(), frame.y());
    } else {
      p_.translate(frame.midX(), frame.midY());
      p_.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
      p_.translate(-frame.width() / 2, -frame.height() / 2);
      clip.reset();
    }
    p_.setOpacity(p_.opacity() * view.alpha());

    const QRectF local(0, 0, frame.width(), frame.height());
    const double radius = view.cornerRadius();
    if (drawing_) background(view, local, radius);

    std::optional<QRectF> inner;
    if (clip) inner = clip->translated(-frame.x(), -frame.y());
    if (view.clipsToBounds()) {
      if (radius > 0) {
        p_.setClipPath(roundedShape(local, radius), Qt::IntersectClip);
      } else {
        p_.setClipRect(local, Qt::IntersectClip);
      }
      inner = inner ? inner->intersected(local) : local;
    }

    const ui::Point origin = view.bounds().origin;
    p_.translate(-origin.x, -origin.y);
    if (inner) inner->translate(origin.x, origin.y);
    if (drawing_) content(view);
    for (const auto& child : view.subviews()) paint(*child, inner);
    p_.translate(origin.x, origin.y);

    if (drawing_) border(view, local, radius);
    p_.restore();
  }

 private:
  // The label showing the text of the input being edited: the editor over it shows that text.
  static const ui::View* editedText(const PaintOptions& options) {
    if (auto* field = dynamic_cast<const ui::TextField*>(options.editing)) return field->textLabel().get();
    if (auto* text = dynamic_cast<const ui::TextView*>(options.editing)) return text->textLabel().get();
    return nullptr;
  }
  static const ui::View* composedOver(const PaintOptions& options) {
    if (!options.composing) return nullptr;
    if (auto* field = dynamic_cast<const ui::TextField*>(options.editing)) return field->placeholderLabel().get();
    if (auto* text = dynamic_cast<const ui::TextView*>(options.editing)) return text->placeholderLabel().get();
    return nullptr;
  }

  void fill(const QRectF& rect, double radius, ui::Color color) {
    if (color.isClear()) return;
    if (radius > 0) {
      p_.fillPath(roundedShape(rect, radius), qtColor(color));
    } else {
      p_.fillRect(rect, qtColor(color));
    }
  }

  void background(const ui::View& view, const QRectF& local, double radius) {
    if (auto* bar = dynamic_cast<const ui::NavigationBar*>(&view)) {
      // The bar's colour runs up under the status bar when it stands right below it.
      double top = view.convertPointToView({0, 0}, nullptr).y;
      QRectF area = local;
      if (top > 0 && top <= ui::NavigationController::kStatusBarHeight + 0.5) area.setTop(-top);
      fill(area, 0, bar->barTintColor().value_or(kDefaultBarColor));
      fill({0, local.height() - kHairline, local.width(), kHairline}, 0, kHairlineColor);
    } else if (auto* tabs = dynamic_cast<const ui::TabBar*>(&view)) {
      fill(local, 0, tabs->barTintColor().value_or(kDefaultBarColor));
      fill({0, 0, local.width(), kHairline}, 0, kHairlineColor);
    }
    fill(local, radius, view.backgroundColor());
  }

  void border(const ui::View& view, const QRectF& local, double radius) {
    double width = view.borderWidth();
    if (width <= 0 || view.borderColor().isClear()) return;
    QPen pen(qtColor(view.borderColor()), width);
    pen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    QRectF inset = local.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (radius > 0) {
      p_.drawPath(roundedShape(inset, std::max(0.0, radius - width / 2)));
    } else {
      p_.drawRect(inset);
    }
  }

  void image(const ui::ImagePtr& image, const QRectF& rect) {
    if (!image || image->bitmap().empty() || rect.isEmpty()) return;
    const QTransform& device = p_.transform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
      p_.drawImage(rect, qtImage(image->sharedBitmap()));
      return;
    }
    // Resampling a picture is the dearest part of a frame: draw a copy already at its device size,
    // pixel for pixel, on whole device pixels.
    const QRectF exact = device.mapRect(rect);
    const QPoint topLeft(qRound(exact.left()), qRound(exact.top()));
    const QSize size(qRound(exact.right()) - topLeft.x(), qRound(exact.bottom()) - topLeft.y());
    if (size.isEmpty()) return;
    p_.save();
    p_.resetTransform();
    p_.drawImage(topLeft, qtImage(image->sharedBitmap(), size));
    p_.restore();
  }

  // What the view draws itself, in its bounds coordinates.
  void content(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) {
      text(*label);
    } else if (auto* imageView = dynamic_cast<const ui::ImageView*>(&view)) {
      image(imageView->image(), qtRect(imageView->imageRect()));
    } else if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
      image(button->currentBackgroundImage(), qtRect(button->bounds()));
    } else if (auto* page = dynamic_cast<const ui::WebView*>(view.superview()); page && &view == page->scrollView().get()) {
      webPage(*page, view.bounds());
    }
  }

  // A web view's page, in its scroll view's content coordinates; `shown` is the part in view.
  void webPage(const ui::WebView& web, const ui::Rect& shown) {
    auto page = shownPage(web);
    if (!page) return;
    const double zoom = web.zoomScale();
    p_.save();
    p_.scale(zoom, zoom);
    page->paint(p_, {shown.x() / zoom, shown.y() / zoom, shown.width() / zoom, shown.height() / zoom});
    p_.restore();
  }

  void text(const ui::Label& label) {
    const auto& value = label.text();
    if (!value || value->empty()) return;
    const ui::Rect b = label.bounds();
    TextBlock::Format format{qtFont(label.fittedFont()), {}, qtAlignment(label.textAlignment())};
    if (label.attributedText()) format.ranges = qtFormats(*label.attributedText());
    // As many lines as the label allows and its height holds (at least one).
    double lineHeight = QFontMetricsF(format.font).lineSpacing();
    int fit = std::max(1, int(std::floor((b.height() + 0.5) / lineHeight)));
    int lines = label.numberOfLines() == 0 ? fit : std::min(label.numberOfLines(), fit);
    TextBlock block(qtString(*value), format, b.width(), label.numberOfLines() != 1, lines, true);
    double y = b.y() + (b.height() - block.size().height()) / 2;
    block.draw(p_, {b.x(), y}, qtColor(label.shownTextColor()));
  }

  QPainter& p_;
  const ui::View* editedText_;
  const ui::View* hiddenPlaceholder_;
  const ui::View* after_ = nullptr;
  bool drawing_ = true;
};

// The application's visible windows, lowest level first, laid out.
std::vector<std::shared_ptr<ui::Window>> windowsInOrder() {
  auto windows = ui::Application::shared().windows();
  std::stable_sort(windows.begin(), windows.end(),
                   [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
  std::erase_if(windows, [](const auto& window) { return window->isHidden(); });
  for (const auto& window : windows) window->layoutIfNeeded();
  return windows;
}

}  // namespace

void paintView(QPainter& painter, const ui::View& view, const PaintOptions& options) {
  TreePainter(painter, options).paint(view, std::nullopt);
}

void paintScreen(QPainter& painter, const PaintOptions& options) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  painter.fillRect(qtRect(screen), Qt::white);
  TreePainter tree(painter, options);
  for (const auto& window : windowsInOrder()) tree.paint(*window, qtRect(screen));
}

bool paintedOver(const ui::View& view, const ui::Rect& area) {
  // What is painted after the view, on a transparent picture of the area at the screen's scale: any
  // pixel it leaves is in front of the view.
  const double scale = ui::Screen::mainScreen().scale();
  QImage picture(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  painter.translate(-area.x(), -area.y());
  TreePainter tree(painter, view);
  for (const auto& window : windowsInOrder()) tree.paint(*window, qtRect(area));
  painter.end();
  // A view wholly clipped away there (scrolled out of its list) shows nothing of itself either.
  if (!tree.passed()) return true;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    if (std::any_of(line, line + picture.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) return true;
  }
  return false;
}

QImage renderScreen(const PaintOptions& options) {
  const ui::Screen& screen = ui::Screen::mainScreen();
  // Opaque, as a screen is.
  QImage image(int(screen.bounds().width() * screen.scale()), int(screen.bounds().height() * screen.scale()),
               QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  painter.scale(screen.scale(), screen.scale());
  paintScreen(painter, options);
  painter.end();
  return image;
}

}  // namespace host
