#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

// Lays out a page of HTML with scripts off, for web views. The host implements it with Qt (and draws
// the page); without a host the fixed layout answers. Sizes are in CSS pixels.
class HTMLLayout {
 public:
  virtual ~HTMLLayout() = default;
  // document.body.scrollWidth and scrollHeight of the page laid out in a viewport `viewportWidth`
  // wide; relative addresses in it resolve against `baseURL` (empty: none).
  virtual Size pageSize(std::string_view html, const std::string& baseURL, double viewportWidth) const = 0;
};

// A deterministic stand-in: the body has the browsers' 8-pixel margin; text (tags removed, a few
// entities decoded, scripts and styles dropped) is 16 pixels of the fixed text measurer, each block
// element (p, div, br, li, tr, h1-h6, table) starts a new line; an <img> with width and height
// attributes takes that box (scaled down to the viewport when wider), one without them takes none.
// The page is at least as wide as the viewport.
class FixedHTMLLayout final : public HTMLLayout {
 public:
  Size pageSize(std::string_view html, const std::string& baseURL, double viewportWidth) const override;
};

// The part of a page that web views lay out and show, so that no page keeps the window from answering
// for long: text up to kPageTextLimit characters, a tag counting as kPageTagWeight of them, in at most
// kPageByteLimit bytes. A longer page is cut where a character, an entity or a tag ends (HTML closes
// the elements left open); a page within the limits is whole.
inline constexpr size_t kPageTextLimit = 16384;
inline constexpr size_t kPageTagWeight = 8;
inline constexpr size_t kPageByteLimit = 65536;
std::string_view boundedPage(std::string_view html);

const HTMLLayout& htmlLayout();
// Installs the layout web views use; nullptr restores the fixed one.
void setHTMLLayout(std::shared_ptr<const HTMLLayout> layout);

}  // namespace ui
