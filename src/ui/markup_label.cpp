/*
 * Turns tag-and-entity markup into runs and shows each run as its own child view. parseMarkup
 * walks the text once, keeping a stack of open tag names and flushing the collected text into a
 * run whenever a tag changes that stack; escapeMarkup is its inverse for plain text. MarkupLabel
 * keeps the markup, its parsed runs, the style book and its own font and colour, and every setter
 * except the alignment one calls rebuild, which throws away and recreates all run views from the
 * style styleOf merges for each run. intrinsicContentSize and layoutSubviews then set those views
 * in one row.
 */
#include "ui/markup_label.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "ui/attributed_string.h"
#include "ui/image_view.h"

namespace ui {

namespace {

// The cast to unsigned char keeps std::isalnum defined for bytes above 127, such as those of UTF-8
// text; such bytes are never tag characters.
bool isTagChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// A tag at `pos` ("<name>" or "</name>"): its name, whether it closes, and its length.
struct Tag {
  std::string name;
  bool closing = false;
  size_t length = 0;
};

// Yields a tag only for '<', an optional '/', one or more tag characters and '>'; e.g. "</ab>" at
// 0 gives name "ab", closing, length 5, while "<>" or "< b>" give nothing and the caller keeps
// them as text. pos must be inside s.
std::optional<Tag> readTag(std::string_view s, size_t pos) {
  if (s[pos] != '<') return std::nullopt;
  size_t i = pos + 1;
  Tag tag;
  if (i < s.size() && s[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t start = i;
  while (i < s.size() && isTagChar(s[i])) ++i;
  // An empty name, a name running to the end of the input, or a name followed by anything but '>'
  // is not a tag.
  if (i == start || i >= s.size() || s[i] != '>') return std::nullopt;
  tag.name = std::string(s.substr(start, i - start));
  tag.length = i + 1 - pos;
  return tag;
}

// The run's label: shows its text; with an action it takes taps.
class RunLabel : public Label {
 public:
  // Copied from the run's style; when empty, rebuild also turns the view's user interaction off.
  std::function<void()> action;
  void touchesEnded(const Touch& touch) override {
    (void)touch;
    // A copy is called, so the call still runs even if the action clears or replaces this field
    // while running.
    if (auto run = action) run();
  }
  // Overridden to do nothing, so the base class's handling of a touch start is not run.
  void touchesBegan(const Touch& touch) override { (void)touch; }
};

// The picture counterpart of RunLabel, for runs whose style has an image; it takes taps the same
// way.
class RunImageView : public ImageView {
 public:
  using ImageView::ImageView;
  std::function<void()> action;
  void touchesEnded(const Touch& touch) override {
    (void)touch;
    if (auto run = action) run();
  }
  void touchesBegan(const Touch& touch) override { (void)touch; }
};

}  // namespace

// A known entity appends its character; every other character, including a lone '<' or an unknown
// "&...", is copied as text. flush merges text into the previous run when the tag lists are equal,
// so "<a>x</a><a>y</a>" gives one run "xy" under {"a"}.
std::vector<MarkupRun> parseMarkup(const std::string& markup) {
  std::vector<MarkupRun> runs;
  std::vector<std::string> open;
  std::string text;
  auto flush = [&] {
    // Tags that enclose no text make no run, so "<a></a>" parses to an empty list.
    if (text.empty()) return;
    if (!runs.empty() && runs.back().tags == open) {
      runs.back().text += text;
    } else {
      runs.push_back({text, open});
    }
    text.clear();
  };
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  std::string_view s = markup;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      if (auto tag = readTag(s, i)) {
        flush();
        if (!tag->closing) {
          open.push_back(tag->name);
        } else {
          // Searches from the innermost tag outward; the match and every tag opened after it close
          // together, so in "<a><b>x</a>" the "</a>" closes both. A closing tag with no open match
          // is consumed and changes nothing.
          auto it = std::find(open.rbegin(), open.rend(), tag->name);
          // std::next(it).base() is the forward iterator to the matched element itself, so the
          // erase removes it and everything after it.
          if (it != open.rend()) open.erase(std::next(it).base(), open.end());
        }
        i += tag->length;
        continue;
      }
    } else if (s[i] == '&') {
      bool matched = false;
      for (const auto& [entity, c] : kEntities) {
        // substr clamps at the end of the input, so a '&' near the end simply fails to match.
        if (s.substr(i, entity.size()) == entity) {
          text += c;
          i += entity.size();
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    // Reached for ordinary characters and for a '<' or '&' that starts no tag or entity.
    text += s[i++];
  }
  // Text after the last tag still carries any tags left open.
  flush();
  return runs;
}

// Writes each character parseMarkup decodes as its entity, so for non-empty t,
// parseMarkup(escapeMarkup(t)) is one untagged run equal to t; '&' must be escaped too, or text
// such as "&lt;" would read back as "<".
std::string escapeMarkup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

MarkupLabel::MarkupLabel(Rect frame) : View(frame) { setUserInteractionEnabled(true); }

// Parsing happens only here; a style, font or colour change rebuilds views from the stored runs
// without reparsing.
void MarkupLabel::setText(const std::string& markup) {
  markup_ = markup;
  runs_ = parseMarkup(markup);
  rebuild();
}

void MarkupLabel::setStyleBook(MarkupStyleBook book) {
  book_ = std::move(book);
  rebuild();
}

void MarkupLabel::setFont(Font font) {
  font_ = font;
  rebuild();
}

void MarkupLabel::setTextColor(Color color) {
  textColor_ = color;
  rebuild();
}

// Alignment only moves the existing run views, so it relayouts instead of rebuilding.
void MarkupLabel::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsLayout();
  setNeedsDisplay();
}

// Built from the parsed runs, so entities come out decoded and tags are gone; runs drawn as
// pictures add nothing.
std::string MarkupLabel::plainText() const {
  std::string out;
  for (const auto& run : runs_) {
    if (!styleOf(run).image) out += run.text;
  }
  return out;
}

// Merges "body" first and then the run's tags outermost to innermost, so the innermost tag that
// sets a field wins, and once any tag sets strikethrough an inner one cannot clear it. Tags
// missing from the book add nothing; fields left empty make rebuild fall back to the label's own
// font and colour.
MarkupStyle MarkupLabel::styleOf(const MarkupRun& run) const {
  MarkupStyle style;
  auto apply = [&](const std::string& tag) {
    auto it = book_.find(tag);
    if (it == book_.end()) return;
    const MarkupStyle& s = it->second;
    if (s.font) style.font = s.font;
    if (s.color) style.color = s.color;
    if (s.strikethrough) style.strikethrough = true;
    if (s.image) style.image = s.image;
    if (s.action) style.action = s.action;
  };
  apply(kBodyTag);
  for (const auto& tag : run.tags) apply(tag);
  return style;
}

void MarkupLabel::rebuild() {
  // Views handed out by runViews() before this call are detached and no longer belong to the
  // label.
  for (auto& view : runViews_) view->removeFromSuperview();
  runViews_.clear();
  for (const auto& run : runs_) {
    MarkupStyle style = styleOf(run);
    Font font = style.font.value_or(font_);
    if (style.image) {
      auto picture = make<RunImageView>(style.image);
      picture->action = style.action;
      picture->setUserInteractionEnabled(static_cast<bool>(style.action));
      picture->setContentMode(ContentMode::ScaleAspectFit);
      // Pictures stand in the line at the text's height.
      Size size = style.image->size();
      // The picture is as tall as a capital "M" in the run's font and keeps the image's aspect
      // ratio: a 20x20 image beside text measuring 21 high gets a 21x21 frame. A zero-height image
      // gets zero width.
      double h = textMeasurer().measure("M", font).height;
      double w = size.height > 0 ? size.width * h / size.height : 0;
      picture->setFrame({0, 0, w, h});
      addSubview(picture);
      runViews_.push_back(picture);
      continue;
    }
    auto label = make<RunLabel>();
    label->action = style.action;
    label->setUserInteractionEnabled(static_cast<bool>(style.action));
    label->setFont(font);
    label->setTextColor(style.color.value_or(textColor_));
    if (style.strikethrough) {
      label->setAttributedText(AttributedString(run.text, TextAttributes::struckThrough()));
    } else {
      label->setText(run.text);
    }
    addSubview(label);
    runViews_.push_back(label);
  }
  // The content size depends on the new views, so size, layout and drawing are all marked stale.
  invalidateIntrinsicContentSize();
  setNeedsLayout();
  setNeedsDisplay();
}

// Labels report their text's natural size; pictures report the frame rebuild gave them, which
// layoutSubviews keeps as their size.
Size MarkupLabel::runSize(const View& view) const {
  if (auto* label = dynamic_cast<const Label*>(&view)) return label->intrinsicContentSize();
  return view.frame().size;
}

// Runs sit in one row: their widths add up and the tallest sets the height.
Size MarkupLabel::intrinsicContentSize() const {
  Size total{0, 0};
  for (const auto& view : runViews_) {
    Size s = runSize(*view);
    total.width += s.width;
    total.height = std::max(total.height, s.height);
  }
  return total;
}

void MarkupLabel::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  const double width = intrinsicContentSize().width;
  double x = b.x();
  // Only a row that fits is shifted, so an overlong row starts at the left edge whatever the
  // alignment; any other alignment leaves it left-aligned. E.g. a 275-wide row centred in 375
  // starts at x 50.
  if (alignment_ == TextAlignment::Center) x += std::max(0.0, (b.width() - width) / 2);
  if (alignment_ == TextAlignment::Right) x += std::max(0.0, b.width() - width);
  for (const auto& view : runViews_) {
    Size s = runSize(*view);
    // What does not fit is cut at the right edge.
    double w = std::max(0.0, std::min(s.width, b.x() + b.width() - x));
    view->setFrame({x, b.y() + (b.height() - s.height) / 2, w, s.height});
    // x advances by the full width even for a cut run, so every run after the edge gets zero
    // width.
    x += s.width;
  }
}

}  // namespace ui
