#pragma once

#include <QTextDocument>

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/html_layout.h"
#include "ui/web_view.h"

class QPainter;

namespace host {

// An HTML page laid out for a web view: goods notes, merchant introductions, simple pages. Scripts never
// run (the layout knows none) and nothing is fetched: pictures the page names stay empty. Its laid-out
// width and height answer the size queries screens make. Main thread only.
class HtmlDocument {
 public:
  // Laid out at `width` points (0: as wide as its widest unbreakable content).
  HtmlDocument(const std::string& html, double width, const std::string& baseURL = {});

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

// The page layout web views use while the host runs (ui::setHTMLLayout). The last few pages laid out
// are kept, since a web view's size queries and its painting ask for the same one. Main thread only.
class QtHTMLLayout final : public ui::HTMLLayout {
 public:
  ui::Size pageSize(std::string_view html, const std::string& baseURL, double viewportWidth) const override;
  // The page laid out in a viewport `viewportWidth` wide, addresses resolving against `baseURL`.
  std::shared_ptr<const HtmlDocument> page(std::string_view html, const std::string& baseURL, double viewportWidth) const;

 private:
  struct Page {
    std::string html, baseURL;
    double width;
    std::shared_ptr<const HtmlDocument> document;
  };
  static constexpr size_t kKept = 4;
  mutable std::list<Page> recent_;  // most recent first
};

// The page a web view shows, laid out as the web view measured it (in CSS pixels; the view shows it at
// its zoomScale()); nullptr when there is none or the Qt layout is not installed.
std::shared_ptr<const HtmlDocument> shownPage(const ui::WebView& web);

}  // namespace host
