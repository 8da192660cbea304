/*
 * Lays out wheels of rows side by side and turns them on drags, taps and keyed steps. loadWheels
 * asks the data source for counts and makes each wheel's column of labels once. refreshWheel fills
 * those labels with the delegate's titles around the selected row, and layoutSubviews places
 * columns, bands and the hand mark. Turns made in code go through selectRow; turns made by the
 * member go through pickRow, which also moves the hand and tells the delegate. loaded_ lets layout
 * and selectRow load the wheels on first use.
 */
#include "ui/picker_view.h"

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView(Rect frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  setClipsToBounds(true);
}

void PickerView::didInit() {
  View::didInit();
  // Added first because columns are inserted just above it, so the mark lies behind the labels,
  // while the band lines added next stay in front of every column.
  handMark_ = make<View>();
  handMark_->setBackgroundColor(Color::white(0.9f));
  handMark_->setUserInteractionEnabled(false);
  handMark_->setHidden(true);
  addSubview(handMark_);
  for (auto* line : {&bandTop_, &bandBottom_}) {
    *line = make<View>();
    (*line)->setBackgroundColor(Color::white(0.8f));
    (*line)->setUserInteractionEnabled(false);
    addSubview(*line);
  }
  auto pan = make<PanGestureRecognizer>();
  pan->addTarget(this, &PickerView::handlePan);
  addGestureRecognizer(pan);
  auto tap = make<TapGestureRecognizer>();
  tap->addTarget(this, &PickerView::handleTap);
  addGestureRecognizer(tap);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loadWheels();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  // Titles come from the delegate, so the labels of every existing wheel are refilled.
  for (int c = 0; c < numberOfComponents(); ++c) refreshWheel(c);
}

void PickerView::setShowsSelectionIndicator(bool shows) {
  showsIndicator_ = shows;
  bandTop_->setHidden(!shows);
  bandBottom_->setHidden(!shows);
}

int PickerView::numberOfRowsInComponent(int component) const {
  return component >= 0 && component < numberOfComponents() ? wheels_[size_t(component)].rows : 0;
}

int PickerView::selectedRowInComponent(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  const Wheel& w = wheels_[size_t(component)];
  // An empty wheel still keeps selected at 0, hence the explicit -1.
  return w.rows > 0 ? w.selected : -1;
}

void PickerView::loadWheels() {
  auto source = dataSource();
  // Negative counts from the source count as none, and with no source every wheel goes.
  int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
  // Columns of wheels beyond the new count leave the view before resize destroys them; surviving
  // wheels keep their column, labels and selection.
  for (size_t c = size_t(count); c < wheels_.size(); ++c) wheels_[c].column->removeFromSuperview();
  wheels_.resize(size_t(count));
  for (int c = 0; c < count; ++c) {
    Wheel& w = wheels_[size_t(c)];
    if (!w.column) {
      w.column = make<View>();
      w.column->setUserInteractionEnabled(false);
      insertSubviewAboveSubview(w.column, handMark_.get());
      for (int i = 0; i <= 2 * kRowsAround; ++i) {
        auto label = make<Label>();
        label->setTextAlignment(TextAlignment::Center);
        w.column->addSubview(label);
        w.labels.push_back(label);
      }
    }
    w.rows = std::max(0, source->pickerViewNumberOfRowsInComponent(*this, c));
    // Keeps the old selection where it still fits: selected 7 with 5 rows now becomes 4, and with
    // no rows it becomes 0.
    w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
    refreshWheel(c);
  }
  // Keeps the hand on a wheel that still exists: hand 2 after a reload to 2 wheels becomes 1.
  inHand_ = std::clamp(inHand_, 0, std::max(0, count - 1));
  loaded_ = true;
  setNeedsLayout();
}

void PickerView::reloadAllComponents() { loadWheels(); }

void PickerView::reloadComponent(int component) {
  auto source = dataSource();
  if (!source || component < 0 || component >= numberOfComponents()) return;
  Wheel& w = wheels_[size_t(component)];
  w.rows = std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component));
  w.selected = std::clamp(w.selected, 0, std::max(0, w.rows - 1));
  refreshWheel(component);
}

std::string PickerView::titleFor(int row, int component) {
  auto d = delegate();
  auto title = d ? d->pickerViewTitleForRow(*this, row, component) : std::nullopt;
  return title.value_or("");
}

void PickerView::refreshWheel(int component) {
  Wheel& w = wheels_[size_t(component)];
  for (int i = 0; i <= 2 * kRowsAround; ++i) {
    // Label i shows row selected + i - kRowsAround. With row 0 selected, labels 0 and 1 map to
    // rows -2 and -1 and are hidden, and labels 2 to 4 show rows 0 to 2.
    int row = w.selected + i - kRowsAround;
    auto& label = w.labels[size_t(i)];
    bool exists = row >= 0 && row < w.rows;
    label->setText(exists ? std::optional<std::string>(titleFor(row, component)) : std::nullopt);
    label->setHidden(!exists);
    bool middle = i == kRowsAround;
    label->setFont(Font::systemFont(middle ? 21 : 17));
    label->setTextColor(middle ? Color::black() : Color::white(0.6f));
  }
}

void PickerView::selectRow(int row, int component, bool animated) {
  (void)animated;
  // A selection made before the first layout loads the wheels first, so the row is kept instead of
  // falling to the component check.
  if (!loaded_) loadWheels();
  if (component < 0 || component >= numberOfComponents()) return;
  Wheel& w = wheels_[size_t(component)];
  if (w.rows == 0) return;
  w.selected = std::clamp(row, 0, w.rows - 1);
  refreshWheel(component);
}

void PickerView::pickRow(int row, int component) {
  if (component < 0 || component >= numberOfComponents() || wheels_[size_t(component)].rows == 0) return;
  // Keeps the picker alive through the delegate call, which may drop the last reference to it.
  auto keep = shared_from_this();
  if (inHand_ != component) {
    inHand_ = component;
    setNeedsLayout();
  }
  selectRow(row, component, true);
  // The delegate gets the clamped row, not the one asked for.
  if (auto d = delegate()) d->pickerViewDidSelectRow(*this, wheels_[size_t(component)].selected, component);
}

bool PickerView::stepRow(int component, int rows) {
  if (component < 0 || component >= numberOfComponents()) return false;
  const Wheel& w = wheels_[size_t(component)];
  // With row 3 of 5 selected, a step of +4 clamps to 4. Once at row 4, row equals selected and
  // false is returned.
  int row = std::clamp(w.selected + rows, 0, std::max(0, w.rows - 1));
  if (w.rows == 0 || row == w.selected) return false;
  pickRow(row, component);
  return true;
}

bool PickerView::moveComponentInHand(int by) {
  int component = std::clamp(inHand_ + by, 0, std::max(0, numberOfComponents() - 1));
  if (component == inHand_) return false;
  inHand_ = component;
  setNeedsLayout();
  return true;
}

void PickerView::layoutSubviews() {
  View::layoutSubviews();
  if (!loaded_) loadWheels();
  const Rect b = bounds();
  const double mid = b.height() / 2;
  // Two 0.5-point lines mark the middle row, one on its top edge and one just inside its bottom
  // edge.
  bandTop_->setFrame({0, mid - kRowHeight / 2, b.width(), 0.5});
  bandBottom_->setFrame({0, mid + kRowHeight / 2 - 0.5, b.width(), 0.5});
  const int n = numberOfComponents();
  // The hand mark is shown only when there are two or more wheels.
  handMark_->setHidden(n < 2);
  if (n == 0) return;
  // Widths from the delegate; the others share what is left.
  auto d = delegate();
  std::vector<double> widths(size_t(n), -1);
  double fixed = 0;
  int flexible = 0;
  for (int c = 0; c < n; ++c) {
    widths[size_t(c)] = d ? d->pickerViewWidthForComponent(*this, c) : -1;
    if (widths[size_t(c)] >= 0) {
      fixed += widths[size_t(c)];
    } else {
      ++flexible;
    }
  }
  const double margin = 8;
  // Flexible wheels split the width left after 8-point margins and the fixed widths. At 320 wide,
  // with one fixed wheel of 100 and two flexible ones, each gets (320 - 16 - 100) / 2 = 102, so
  // used is 304 and x starts at 8.
  double share = flexible > 0 ? std::max(0.0, b.width() - 2 * margin - fixed) / flexible : 0;
  double used = fixed + share * flexible;
  double x = (b.width() - used) / 2;
  for (int c = 0; c < n; ++c) {
    double w = widths[size_t(c)] >= 0 ? widths[size_t(c)] : share;
    Wheel& wheel = wheels_[size_t(c)];
    wheel.column->setFrame({x, 0, w, b.height()});
    for (int i = 0; i <= 2 * kRowsAround; ++i) {
      // Label i sits (i - kRowsAround) rows from the middle band. With a height of 216, mid is 108
      // and label 0 starts at 108 - 18 - 72 = 18.
      wheel.labels[size_t(i)]->setFrame({0, mid - kRowHeight / 2 + (i - kRowsAround) * kRowHeight, w, kRowHeight});
    }
    if (c == inHand_) handMark_->setFrame({x, mid - kRowHeight / 2, w, kRowHeight});
    x += w;
  }
}

int PickerView::componentAt(double x) const {
  for (int c = 0; c < numberOfComponents(); ++c) {
    // Columns abut left to right, so the first one holding x is the only one; the side margins
    // return -1.
    Rect f = wheels_[size_t(c)].column->frame();
    if (x >= f.minX() && x < f.maxX()) return c;
  }
  return -1;
}

void PickerView::handlePan(PanGestureRecognizer* pan) {
  switch (pan->state()) {
    case GestureState::Began: {
      // The wheel is chosen by where the drag started, found by taking the translation so far off
      // the current point.
      Point start = pan->locationInView(this) - pan->translationInView(this);
      panComponent_ = componentAt(start.x);
      panStartRow_ = selectedRowInComponent(panComponent_);
      [[fallthrough]];
    }
    case GestureState::Changed:
      if (panComponent_ >= 0) {
        // Dragging down moves to earlier rows: 80 points down rounds to 2, so the wheel shows
        // panStartRow_ - 2. The offset is measured from the start each time, so rounding errors do
        // not add up.
        int rows = int(std::lround(pan->translationInView(this).y / kRowHeight));
        selectRow(panStartRow_ - rows, panComponent_, false);
      }
      break;
    case GestureState::Ended:
      // Only the end of the drag goes through pickRow, so the delegate hears once, with the row
      // the wheel rests on.
      if (panComponent_ >= 0) pickRow(selectedRowInComponent(panComponent_), panComponent_);
      panComponent_ = -1;
      break;
    default:
      // Any other end keeps the row the drag reached but tells the delegate nothing.
      panComponent_ = -1;
      break;
  }
}

void PickerView::handleTap(TapGestureRecognizer* tap) {
  Point p = tap->locationInView(this);
  int component = componentAt(p.x);
  if (component < 0) return;
  // The offset is counted in rows from the middle band: a tap 40 points below the centre rounds to
  // 1, the row below the selection. A tap on the middle row itself does nothing.
  int offset = int(std::lround((p.y - bounds().height() / 2) / kRowHeight));
  if (offset == 0) return;
  int row = selectedRowInComponent(component) + offset;
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  pickRow(row, component);
}

}  // namespace ui
