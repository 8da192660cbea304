#include "ui/markup_label.h"

#include <algorithm>
#include <cctype>

#include "ui/gesture.h"
#include "ui/image_view.h"

namespace ui {
namespace {

bool isTagNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

void appendDecoded(std::string& out, std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}};
  for (size_t i = 0; i < text.size();) {
    bool decoded = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          decoded = true;
          break;
        }
      }
    }
    if (!decoded) out += text[i++];
  }
}

// A piece of text that runs its action when tapped.
class TappableLabel : public Label {
 public:
  explicit TappableLabel(std::function<void()> action) : action_(std::move(action)) {}
  void didInit() override {
    Label::didInit();
    setUserInteractionEnabled(true);
    auto tap = make<TapGestureRecognizer>();
    tap->addTarget(this, &TappableLabel::fire);
    addGestureRecognizer(tap);
  }
  void fire(GestureRecognizer* recognizer) {
    if (recognizer->state() == GestureState::Ended && action_) action_();
  }

 private:
  std::function<void()> action_;
};

}  // namespace

std::vector<MarkupRun> parseMarkup(std::string_view markup) {
  std::vector<MarkupRun> runs;
  std::vector<std::string> open;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    std::string text;
    appendDecoded(text, pending);
    std::string tag = open.empty() ? "" : open.back();
    if (!runs.empty() && runs.back().tag == tag) {
      runs.back().text += text;
    } else {
      runs.push_back({std::move(text), std::move(tag)});
    }
    pending.clear();
  };
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] == '<') {
      size_t j = i + 1;
      bool closing = j < markup.size() && markup[j] == '/';
      if (closing) ++j;
      size_t nameStart = j;
      while (j < markup.size() && isTagNameChar(markup[j])) ++j;
      if (j > nameStart && j < markup.size() && markup[j] == '>') {
        flush();
        std::string name(markup.substr(nameStart, j - nameStart));
        if (!closing) {
          open.push_back(name);
        } else if (auto it = std::find(open.rbegin(), open.rend(), name); it != open.rend()) {
          open.erase(std::next(it).base(), open.end());
        }
        i = j + 1;
        continue;
      }
    }
    pending += markup[i++];
  }
  flush();
  return runs;
}

std::string escapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

MarkupLabel::MarkupLabel(Rect frame) : View(frame) {}

void MarkupLabel::setStyleBook(MarkupStyleBook book) {
  styleBook_ = std::move(book);
  rebuild();
}

void MarkupLabel::setMarkupText(std::optional<std::string> markup) {
  markup_ = std::move(markup);
  rebuild();
}

std::string MarkupLabel::plainText() const {
  std::string out;
  for (size_t l = 0; l < lines_.size(); ++l) {
    if (l) out += '\n';
    for (const auto& piece : lines_[l].pieces) {
      if (auto* label = dynamic_cast<const Label*>(piece.get())) out += label->text().value_or("");
    }
  }
  return out;
}

void MarkupLabel::rebuild() {
  for (auto& piece : pieces_) piece->removeFromSuperview();
  pieces_.clear();
  lines_.clear();
  lines_.emplace_back();
  if (!markup_) {
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    return;
  }
  MarkupStyle body;
  if (auto it = styleBook_.find("body"); it != styleBook_.end()) body = it->second;
  const Font bodyFont = body.font.value_or(Font::systemFont(17));
  const Color bodyColor = body.color.value_or(Color::black());

  for (const auto& run : parseMarkup(*markup_)) {
    const MarkupStyle* style = nullptr;
    if (!run.tag.empty() && run.tag != "body") {
      if (auto it = styleBook_.find(run.tag); it != styleBook_.end()) style = &it->second;
    }
    if (style && style->image) {
      auto imageView = make<ImageView>(style->image);
      imageView->setContentMode(ContentMode::ScaleAspectFit);
      addSubview(imageView);
      pieces_.push_back(imageView);
      lines_.back().pieces.push_back(imageView);
      continue;
    }
    size_t start = 0;
    while (start <= run.text.size()) {
      size_t end = run.text.find('\n', start);
      std::string part = run.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!part.empty()) {
        std::shared_ptr<Label> label =
            style && style->action ? std::shared_ptr<Label>(make<TappableLabel>(style->action)) : make<Label>();
        TextAttributes attributes;
        attributes.font = style && style->font ? *style->font : bodyFont;
        attributes.color = style && style->color ? *style->color : bodyColor;
        attributes.underlineStyle = body.underline || (style && style->underline) ? 1 : 0;
        attributes.strikethroughStyle = style && style->strikethrough ? 1 : 0;
        label->setFont(*attributes.font);
        label->setTextColor(*attributes.color);
        label->setAttributedText(AttributedString(part, attributes));
        addSubview(label);
        pieces_.push_back(label);
        lines_.back().pieces.push_back(label);
      }
      if (end == std::string::npos) break;
      lines_.emplace_back();
      start = end + 1;
    }
  }
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

Size MarkupLabel::pieceSize(const View& piece) {
  Size size = piece.intrinsicContentSize();
  return {std::max(0.0, size.width), std::max(0.0, size.height)};
}

Size MarkupLabel::intrinsicContentSize() const {
  double width = 0, height = 0;
  for (const auto& line : lines_) {
    double w = 0, h = 0;
    for (const auto& piece : line.pieces) {
      Size s = pieceSize(*piece);
      w += s.width;
      h = std::max(h, s.height);
    }
    width = std::max(width, w);
    height += h;
  }
  return {ceilToPixel(width), ceilToPixel(height)};
}

void MarkupLabel::layoutSubviews() {
  View::layoutSubviews();
  double total = intrinsicContentSize().height;
  double y = std::max(0.0, (bounds().height() - total) / 2);
  for (const auto& line : lines_) {
    double h = 0;
    for (const auto& piece : line.pieces) h = std::max(h, pieceSize(*piece).height);
    double x = 0;
    for (const auto& piece : line.pieces) {
      Size s = pieceSize(*piece);
      piece->setFrame({x, y + (h - s.height) / 2, s.width, s.height});
      x += s.width;
    }
    y += h;
  }
}

}  // namespace ui
