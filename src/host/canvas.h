#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>

#include "ui/geometry.h"

namespace host {

// Where the phone's screen stands in a window: its points scaled by one factor so the whole screen
// fits, centred; the rest of the window is letterbox. Input maps back through the same factor, so a
// click lands where the thing under it is drawn.
struct Canvas {
  double scale = 1;
  QPointF origin;  // the screen's top left, in window pixels

  // The canvas of a window `size` pixels big showing a screen `points` big.
  static Canvas fit(QSizeF size, ui::Size points) {
    if (points.width <= 0 || points.height <= 0) return {};
    double scale = std::max(0.01, std::min(size.width() / points.width, size.height() / points.height));
    return {scale, {(size.width() - points.width * scale) / 2, (size.height() - points.height * scale) / 2}};
  }

  ui::Point toPoint(QPointF p) const { return {(p.x() - origin.x()) / scale, (p.y() - origin.y()) / scale}; }
  QPointF toWindow(ui::Point p) const { return {origin.x() + p.x * scale, origin.y() + p.y * scale}; }
  QRectF toWindow(const ui::Rect& r) const {
    return {origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale, r.height() * scale};
  }
};

}  // namespace host
