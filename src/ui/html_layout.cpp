/*
 * Estimates a page's scroll size without a browser, limits how much of a page gets laid out, and
 * holds the layout that web views query. pageSize scans the markup once and gathers text into a
 * pending line. That line is flushed at block tags, at images and at the end: entities are
 * decoded, white space collapses, and the text is measured at the content width. boundedPage
 * counts characters, entities and tags against two limits and cuts only where one of them ends.
 */
#include "ui/html_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ui/text.h"

namespace ui {

namespace {

constexpr double kBodyMargin = 8;
constexpr double kFontSize = 16;

// Created with the fixed layout on first use, and setHTMLLayout never stores null, so htmlLayout()
// always has a layout to dereference.
std::shared_ptr<const HTMLLayout>& installed() {
  static std::shared_ptr<const HTMLLayout> layout = std::make_shared<FixedHTMLLayout>();
  return layout;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The numeric value of an attribute of a tag's text ("width=\"300\"", "width=300").
std::optional<double> attribute(const std::string& tag, const std::string& name) {
  // A match counts only after a space or a quote, so "data-width" is passed over. Quotes and
  // spaces after '=' are skipped, and strtod reads the leading number, so width="300px" gives 300.
  // A non-number or an infinite value gives nullopt.
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    bool boundary = at > 0 && (std::isspace(static_cast<unsigned char>(tag[at - 1])) || tag[at - 1] == '"' || tag[at - 1] == '\'');
    size_t i = at + name.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (boundary && i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && (tag[i] == '"' || tag[i] == '\'' || std::isspace(static_cast<unsigned char>(tag[i])))) ++i;
      const char* begin = tag.c_str() + i;
      char* end = nullptr;
      double value = std::strtod(begin, &end);
      if (end == begin || !std::isfinite(value)) return std::nullopt;
      return value;
    }
    // The search goes on past this occurrence.
    at = i;
  }
  return std::nullopt;
}

std::string decodeEntities(const std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&nbsp;", " "}, {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
  std::string out;
  // Entities are tried in table order at each '&'. An unknown one, such as "&copy;", is copied
  // byte by byte as text.
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (auto [entity, value] : kEntities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += value;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

bool isBlock(const std::string& name) {
  static const char* const kBlocks[] = {"p", "div", "br", "li", "tr", "table", "h1", "h2", "h3", "h4", "h5", "h6",
                                        "ul", "ol", "blockquote", "section", "article", "hr"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return name == b; });
}

}  // namespace

Size FixedHTMLLayout::pageSize(std::string_view html, const std::string& baseURL, double viewportWidth) const {
  (void)baseURL;
  // The viewport less an 8-pixel margin on each side, never negative: a 300-wide viewport leaves
  // 284.
  const double contentWidth = std::max(0.0, viewportWidth - 2 * kBodyMargin);
  const Font font = Font::systemFont(kFontSize);
  FixedTextMeasurer measurer;
  double height = 0, width = viewportWidth;
  std::string line;
  // Measures the text gathered since the last break as one paragraph and adds its height. A line
  // holding only white space adds nothing.
  auto flush = [&] {
    std::string text = decodeEntities(line);
    line.clear();
    // Runs of white space collapse, as in HTML.
    std::string collapsed;
    for (char c : text) {
      bool space = std::isspace(static_cast<unsigned char>(c));
      // Leading white space and any white space after a space are dropped, and each remaining one
      // becomes ' ', so "a \n\t b" becomes "a b".
      if (space && (collapsed.empty() || collapsed.back() == ' ')) continue;
      collapsed += space ? ' ' : c;
    }
    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    if (!collapsed.empty()) height += measurer.measure(collapsed, font, contentWidth).height;
  };
  // Tag names and attributes are read from a lowercased copy so they match in any case. Text comes
  // from the original; the offsets agree because lower keeps the length.
  const std::string lowered = lower(html);
  for (size_t i = 0; i < html.size();) {
    if (html[i] != '<') {
      line += html[i++];
      continue;
    }
    size_t end = html.find('>', i);
    // A '<' with no '>' ends the scan and drops what follows it; text gathered before it is still
    // flushed at the end.
    if (end == std::string_view::npos) break;
    std::string tag = lowered.substr(i + 1, end - i - 1);
    size_t nameEnd = 0;
    bool closing = !tag.empty() && tag[0] == '/';
    size_t nameStart = closing ? 1 : 0;
    nameEnd = nameStart;
    while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
    std::string name = tag.substr(nameStart, nameEnd - nameStart);
    i = end + 1;
    // The contents of script, style and head are skipped up to their closing tag; without that tag
    // the rest of the page is dropped.
    if (!closing && (name == "script" || name == "style" || name == "head")) {
      size_t close = lowered.find("</" + name, i);
      if (close == std::string::npos) break;
      i = lowered.find('>', close);
      i = i == std::string::npos ? html.size() : i + 1;
      continue;
    }
    // Closing block tags break lines too, so "<p>a</p>b" measures "a" and "b" as two lines.
    if (isBlock(name)) flush();
    if (!closing && name == "img") {
      flush();
      auto w = attribute(tag, "width"), h = attribute(tag, "height");
      if (w && h && *w > 0) {
        // Example: with a content width of 284, an image width=568 height=100 scales by 0.5 and
        // adds 50. A content width of 0 keeps the scale at 1.
        double scale = *w > contentWidth && contentWidth > 0 ? contentWidth / *w : 1;
        height += *h * scale;
        width = std::max(width, std::min(*w, contentWidth) + 2 * kBodyMargin);
      }
    }
  }
  flush();
  // Both sides are rounded up to a pixel, and the height gains the top and bottom margins.
  return {ceilToPixel(width), ceilToPixel(height + 2 * kBodyMargin)};
}

std::string_view boundedPage(std::string_view html) {
  // A tag costs kPageTagWeight units; a character, a UTF-8 sequence or an entity costs one. Once
  // the count reaches kPageTextLimit, the page is cut before the next unit, so the result always
  // ends where a unit ends.
  size_t units = 0, i = 0;
  while (i < html.size()) {
    if (units >= kPageTextLimit) return html.substr(0, i);
    size_t next = i + 1;
    if (html[i] == '<') {
      size_t close = html.find('>', i);
      // A '<' with no '>' takes the rest of the page as one tag.
      next = close == std::string_view::npos ? html.size() : close + 1;
      units += kPageTagWeight;
    } else {
      if (html[i] == '&') {  // an entity is one character
        // An entity counts only when the first of ";<& \t\r\n" within the next 32 bytes is ';':
        // "&amp;" is one unit, while "& b" leaves a lone '&'.
        size_t end = html.substr(i + 1, 32).find_first_of(";<& \t\r\n");
        if (end != std::string_view::npos && html[i + 1 + end] == ';') next = i + end + 2;
      }
      while (next < html.size() && (static_cast<unsigned char>(html[next]) & 0xC0) == 0x80) ++next;  // UTF-8
      ++units;
    }
    // A unit that would end past kPageByteLimit is left out whole.
    if (next > kPageByteLimit) return html.substr(0, i);
    i = next;
  }
  return html;
}

const HTMLLayout& htmlLayout() { return *installed(); }

void setHTMLLayout(std::shared_ptr<const HTMLLayout> layout) {
  // A null pointer puts the fixed layout back, so installed() never holds null.
  installed() = layout ? std::move(layout) : std::make_shared<FixedHTMLLayout>();
}

}  // namespace ui
