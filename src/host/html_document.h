#pragma once

#include <QTextDocument>

#include <memory>
#include <optional>
#include <string>

#include "ui/geometry.h"

class QPainter;

namespace host {

// An HTML page laid out for a web view: goods notes, merchant introductions, simple pages. Scripts never
// run (the layout knows none) and nothing is fetched: pictures the page names stay empty. Its laid-out
// width and height answer the size queries screens make. Main thread only.
class HtmlDocument {
 public:
  // Laid out at `width` points (0: as wide as its widest unbreakable content).
  HtmlDocument(const std::string& html, double width);

  // The laid-out size in points, rounded up to the pixel grid.
  ui::Size size() const;
  // Paints the page with its top left at the painter's origin; `visible` (in the page's points) limits
  // the work to what shows.
  void paint(QPainter& painter, const ui::Rect& visible) const;
  // The link under a point of the page, if any (a tap on it does not navigate).
  std::optional<std::string> linkAt(ui::Point point) const;
  // The page's text without its markup.
  std::string plainText() const;

  // Text of the page without a size of its own is this many points.
  static constexpr double kDefaultFontSize = 16;

 private:
  std::unique_ptr<QTextDocument> document_;
};

}  // namespace host
