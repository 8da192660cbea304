/*
 * Shows a list of words as tappable labels placed in centred rows with random fonts, colours and
 * gaps. setTags builds one label per word, and each label holds a closure with a weak pointer to
 * the view and the word's index, so a tap goes through tapped() to the handler. Placing the words
 * is deferred: reloadTags changes the seed and forgets the laid-out size, and the next
 * layoutSubviews calls scatter, which draws every random value from a generator seeded with seed_.
 * The same seed and size therefore give the same arrangement.
 */
#include "ui/tag_cloud_view.h"

#include <algorithm>
#include <random>

namespace ui {

namespace {

// A label whose empty touchesBegan takes the touch, and whose touchesEnded runs the action without
// checking where the touch ended.
class TagLabel : public Label {
 public:
  std::function<void()> action;
  void touchesBegan(const Touch& touch) override { (void)touch; }
  void touchesEnded(const Touch& touch) override {
    (void)touch;
    // Running a copy keeps the function alive even if the action replaces or destroys this label,
    // as setTags does.
    if (auto run = action) run();
  }
};

constexpr Color kColors[] = {Color::rgb(0.91f, 0.30f, 0.24f), Color::rgb(0.20f, 0.60f, 0.86f),
                             Color::rgb(0.15f, 0.68f, 0.38f), Color::rgb(0.61f, 0.35f, 0.71f),
                             Color::rgb(0.90f, 0.49f, 0.13f), Color::rgb(0.09f, 0.63f, 0.52f),
                             Color::rgb(0.83f, 0.33f, 0.56f), Color::rgb(0.17f, 0.24f, 0.31f)};

}  // namespace

TagCloudView::TagCloudView(Rect frame) : View(frame) {}

void TagCloudView::setTags(std::vector<std::string> tags) {
  tags_ = std::move(tags);
  // The old labels leave the view before the new set is built, so no stale label stays tappable.
  for (auto& label : labels_) label->removeFromSuperview();
  labels_.clear();
  for (size_t i = 0; i < tags_.size(); ++i) {
    auto label = make<TagLabel>();
    label->setText(tags_[i]);
    label->setUserInteractionEnabled(true);
    // The weak pointer keeps the labels, which the view owns, from keeping the view alive;
    // shared(this) needs the view to be made with ui::make.
    std::weak_ptr<TagCloudView> weak = std::static_pointer_cast<TagCloudView>(shared(this));
    label->action = [weak, i] {
      if (auto self = weak.lock()) self->tapped(i);
    };
    addSubview(label);
    labels_.push_back(label);
  }
  reloadTags();
}

void TagCloudView::reloadTags() {
  // The new seed gives a new arrangement; clearing laidOutFor_ makes the next layout scatter even
  // when the size has not changed.
  ++seed_;
  laidOutFor_ = {};
  setNeedsLayout();
  setNeedsDisplay();
}

void TagCloudView::tapped(size_t index) {
  if (index < tags_.size() && handler_) {
    // Calling a copy keeps the handler alive if it calls setTapHandler while it runs.
    auto handler = handler_;
    handler(tags_[index], index);
  }
}

void TagCloudView::layoutSubviews() {
  View::layoutSubviews();
  // Layouts that keep the size keep the words where they are; only a new size or reloadTags places
  // them again.
  if (bounds().size == laidOutFor_) return;
  laidOutFor_ = bounds().size;
  scatter();
}

void TagCloudView::scatter() {
  std::mt19937 random(seed_);
  const double width = bounds().width(), height = bounds().height();
  constexpr double kMargin = 10;
  // The max keeps the range valid: a maximum of 8 gives every word 12 points.
  std::uniform_real_distribution<double> sizes(12, std::max(12.0, maxFontSize_));
  std::uniform_real_distribution<double> gaps(8, 28);
  std::uniform_int_distribution<size_t> colours(0, std::size(kColors) - 1);
  std::vector<size_t> order(labels_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);

  // Rows of words, each row centred; the rows are spread over the height.
  std::vector<double> gapBefore(labels_.size(), 0);
  std::vector<std::vector<size_t>> rows(1);
  std::vector<double> rowWidth(1, 0), rowHeight(1, 0);
  for (size_t i : order) {
    auto& label = *labels_[i];
    label.setFont(Font::systemFont(std::round(sizes(random))));
    label.setTextColor(kColors[colours(random)]);
    Size s = label.intrinsicContentSize();
    double gap = gaps(random);
    // A word starts a new row when the row, with its gap, would grow past width minus 20 points of
    // margin; the first word of a row never wraps, so an overlong word stays alone.
    if (!rows.back().empty() && rowWidth.back() + gap + s.width > width - 2 * kMargin) {
      rows.emplace_back();
      rowWidth.push_back(0);
      rowHeight.push_back(0);
    }
    rowWidth.back() += (rows.back().empty() ? 0 : gap) + s.width;
    rowHeight.back() = std::max(rowHeight.back(), s.height);
    rows.back().push_back(i);
    gapBefore[i] = gap;
  }
  double total = 0;
  for (double h : rowHeight) total += h;
  // The height left over is split into rows + 1 equal gaps, each at least 4: height 200 with three
  // 24-point rows gives (200 - 72) / 4 = 32.
  double spacing = rows.size() > 0 ? std::max(4.0, (height - total) / double(rows.size() + 1)) : 0;
  double y = spacing;
  for (size_t r = 0; r < rows.size(); ++r) {
    // A row is centred but never starts left of the margin, so a row wider than the view overflows
    // on the right.
    double x = std::max(kMargin, (width - rowWidth[r]) / 2);
    bool first = true;
    for (size_t i : rows[r]) {
      auto& label = *labels_[i];
      Size s = label.intrinsicContentSize();
      if (!first) x += gapBefore[i];
      first = false;
      // Smaller words are centred vertically within the row's tallest height.
      label.setFrame({x, y + (rowHeight[r] - s.height) / 2, s.width, s.height});
      x += s.width;
    }
    y += rowHeight[r] + spacing;
  }
}

}  // namespace ui
