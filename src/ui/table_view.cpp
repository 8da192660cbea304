/*
 * Lays out a scrolling list of sections and rows, creating only the cells, section views and
 * filler separator lines that meet the visible bounds. computeGeometry asks the data source and
 * delegate for counts and heights once and caches per-section offsets. Every rect and hit test is
 * derived from that cache; loaded_ marks it as current, and setters clear it so the next layout
 * rebuilds it. Cells that leave the screen go into per-identifier reuse queues, which
 * dequeueReusableCellWithIdentifier draws from. Row inserts, deletes and reloads are queued and
 * applied together, moving surviving cells to their new index paths or reloading everything when
 * the counts disagree.
 */
#include "ui/table_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/log.h"
#include "ui/label.h"

namespace ui {

namespace {

// Used when a section with a title asks for the automatic height: 22 in the plain style, 38 in the
// grouped style.
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kSeparatorThickness = 0.5;

// Half-open, so a point exactly on the boundary between two rows belongs to the lower row.
bool inRange(double y, double top, double bottom) { return y >= top && y < bottom; }

// The first index i with tops[i + 1] > y (the row that contains y), for y inside the rows.
int rowAt(const std::vector<double>& tops, double y) {
  // e.g. with tops {0, 44, 88}, y = 44 finds upper_bound at index 2 and gives row 1, and y = 0
  // gives row 0; the max keeps a y above the first top at row 0.
  auto it = std::upper_bound(tops.begin(), tops.end(), y);
  return std::max(0, int(it - tops.begin()) - 1);
}

// The view of a section title from the data source: the text along the margin, in the plain style
// on a light band, in the grouped style in grey just above the rows (below them for a footer).
class SectionTitleView : public View {
 public:
  SectionTitleView(const std::string& title, bool plain, bool header) : plain_(plain), header_(header) {
    label_ = make<Label>();
    label_->setText(title);
    if (plain) {
      setBackgroundColor(Color::white(0.97f));
      label_->setFont(Font::boldSystemFont(14));
      label_->setTextColor(Color::white(0.2f));
    } else {
      label_->setFont(Font::systemFont(14));
      label_->setTextColor(Color::white(0.43f));
    }
    addSubview(label_);
  }

  void layoutSubviews() override {
    View::layoutSubviews();
    const Rect b = bounds();
    // In the grouped style a header's text starts 6 points down; footers and plain titles start at
    // the top.
    const double inset = plain_ ? 0 : 6;
    label_->setFrame({TableViewCell::kMargin, header_ ? inset : 0, std::max(0.0, b.width() - 2 * TableViewCell::kMargin),
                      std::max(0.0, b.height() - inset)});
  }

 private:
  std::shared_ptr<Label> label_;
  bool plain_, header_;
};

}  // namespace

// Default for a delegate that does not override it: every row takes the table's rowHeight.
double TableViewDelegate::tableViewHeightForRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
  (void)indexPath;
  return tableView.rowHeight();
}

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0.937f, 0.937f, 0.957f) : Color::whiteColor());
}

void TableView::didInit() {
  ScrollView::didInit();
  swipe_ = make<PanGestureRecognizer>();
  swipe_->addTarget(this, &TableView::handleSwipe);
  // The table is the swipe recognizer's delegate, so gestureRecognizerShouldBegin decides whether
  // a pan counts as a swipe.
  swipe_->setDelegate(weakAs<GestureRecognizerDelegate>(this));
  addGestureRecognizer(swipe_);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Clearing loaded_ makes the next layout give back every cell and recompute the geometry; the
  // new source is not asked anything until then.
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = delegate;
  // Also handed to the scroll view, so one object receives both the scroll and the table
  // callbacks.
  ScrollView::setDelegate(std::move(delegate));
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  if (style == separatorStyle_) return;
  separatorStyle_ = style;
  // Cells on screen are updated now; cells placed later get the style through configureSeparator
  // in layoutCells.
  for (auto& [ip, cell] : cells_) configureSeparator(*cell);
  setNeedsLayout();  // the filler lines
}

void TableView::setSeparatorColor(Color color) {
  separatorColor_ = color;
  for (auto& [ip, cell] : cells_) configureSeparator(*cell);
  // Filler lines only change colour, so no layout is needed.
  for (auto& line : fillers_) line->setBackgroundColor(color);
}

void TableView::setSeparatorInset(EdgeInsets inset) {
  separatorInset_ = inset;
  for (auto& [ip, cell] : cells_) configureSeparator(*cell);
  setNeedsLayout();
}

void TableView::configureSeparator(TableViewCell& cell) {
  cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, separatorInset_);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // The old view is removed only if it is still a subview here, so a view moved elsewhere is not
  // pulled out.
  if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // The content height includes the header and footer heights, so it is recomputed at once.
  updateContentSize();
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  updateContentSize();
  setNeedsLayout();
}

// ---------------------------------------------------------------- geometry

double TableView::sectionsTop() const { return tableHeaderView_ ? tableHeaderView_->frame().height() : 0; }

// Stores the section's title as a side effect. A title gives the fixed title height; without one,
// plain sections get 0 and grouped sections the configured section header or footer height.
double TableView::automaticHeight(std::optional<std::string>& title, bool header, int section) {
  auto source = dataSource();
  if (source) {
    title = header ? source->tableViewTitleForHeaderInSection(*this, section)
                   : source->tableViewTitleForFooterInSection(*this, section);
  }
  if (title) return style_ == TableViewStyle::Plain ? kPlainTitleHeight : kGroupedTitleHeight;
  if (style_ == TableViewStyle::Plain) return 0;
  return header ? sectionHeaderHeight_ : sectionFooterHeight_;
}

void TableView::computeGeometry() {
  // Keeps the table alive while data source and delegate callbacks run, as they may release it.
  auto keep = shared_from_this();
  auto source = dataSource();
  auto del = delegate();
  sections_.clear();
  int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
  double y = 0;
  for (int s = 0; s < count; ++s) {
    Section sec;
    sec.top = y;
    // A negative answer asks for the automatic height; with no delegate, kAutomaticDimension is
    // used.
    double header = del ? del->tableViewHeightForHeaderInSection(*this, s) : kAutomaticDimension;
    if (header < 0) {
      header = automaticHeight(sec.headerTitle, true, s);
    } else if (source) {
      sec.headerTitle = source->tableViewTitleForHeaderInSection(*this, s);
    }
    double footer = del ? del->tableViewHeightForFooterInSection(*this, s) : kAutomaticDimension;
    if (footer < 0) {
      footer = automaticHeight(sec.footerTitle, false, s);
    } else if (source) {
      sec.footerTitle = source->tableViewTitleForFooterInSection(*this, s);
    }
    sec.headerHeight = header;
    sec.footerHeight = footer;
    // Negative counts are read as 0; count is above 0 only when there is a source, so source is
    // set here.
    int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
    // rowTops holds rows + 1 offsets from the first row's top: entry r is row r's top and the last
    // entry is the total height of the rows, e.g. heights 44 and 60 give {0, 44, 104}.
    sec.rowTops.reserve(size_t(rows) + 1);
    sec.rowTops.push_back(0);
    double rowY = 0;
    for (int r = 0; r < rows; ++r) {
      double h = del ? del->tableViewHeightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
      // Negative, NaN and infinite heights count as 0, so the offsets never decrease; such rows
      // get no cell in layoutCells.
      rowY += std::max(0.0, std::isfinite(h) ? h : 0.0);
      sec.rowTops.push_back(rowY);
    }
    y += sec.height();
    sections_.push_back(std::move(sec));
  }
  loaded_ = true;
  updateContentSize();
}

void TableView::updateContentSize() {
  double height = sectionsTop();
  // Section tops are measured from the end of the table header, so sectionsTop is added only once.
  if (!sections_.empty()) height += sections_.back().top + sections_.back().height();
  if (tableFooterView_) height += tableFooterView_->frame().height();
  setContentSize({bounds().width(), height});
}

int TableView::numberOfRowsInSection(int section) const {
  return section >= 0 && size_t(section) < sections_.size() ? sections_[size_t(section)].rows() : 0;
}

bool TableView::validIndexPath(IndexPath ip) const {
  return ip.section >= 0 && size_t(ip.section) < sections_.size() && ip.row >= 0 &&
         ip.row < sections_[size_t(ip.section)].rows();
}

Rect TableView::rectForSection(int section) const {
  if (section < 0 || size_t(section) >= sections_.size()) return {};
  const Section& s = sections_[size_t(section)];
  return {0, sectionsTop() + s.top, bounds().width(), s.height()};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || size_t(section) >= sections_.size()) return {};
  const Section& s = sections_[size_t(section)];
  return {0, sectionsTop() + s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
  if (section < 0 || size_t(section) >= sections_.size()) return {};
  const Section& s = sections_[size_t(section)];
  // The footer starts after the header and all the rows; rowTops.back() is the total height of the
  // rows.
  return {0, sectionsTop() + s.top + s.headerHeight + s.rowTops.back(), bounds().width(), s.footerHeight};
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
  if (!validIndexPath(ip)) return {};
  const Section& s = sections_[size_t(ip.section)];
  double top = sectionsTop() + s.top + s.headerHeight + s.rowTops[size_t(ip.row)];
  return {0, top, bounds().width(), s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  // Section offsets leave out the table header, so the point is moved into that space first.
  double y = point.y - sectionsTop();
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    double rowsTop = sec.top + sec.headerHeight;
    // Only row areas count, so a point in a section header, a footer or the table header gives
    // nullopt.
    if (sec.rows() > 0 && inRange(y, rowsTop, rowsTop + sec.rowTops.back())) {
      return IndexPath{int(s), rowAt(sec.rowTops, y - rowsTop)};
    }
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [ip, c] : cells_) {
    if (c.get() == &cell) return ip;
  }
  return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> out;
  // cells_ is an ordered map, so the paths come out in section and row order.
  for (const auto& [ip, c] : cells_) out.push_back(ip);
  return out;
}

std::vector<TableViewCellPtr> TableView::visibleCells() const {
  std::vector<TableViewCellPtr> out;
  for (const auto& [ip, c] : cells_) out.push_back(c);
  return out;
}

TableViewCellPtr TableView::cellForRowAtIndexPath(IndexPath ip) const {
  auto it = cells_.find(ip);
  return it == cells_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- cells

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end() || it->second.empty()) return nullptr;
  // The most recently queued cell is taken first; prepareForReuse lets it clear the state of its
  // old row before the data source fills it.
  TableViewCellPtr cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::enqueue(const TableViewCellPtr& cell) {
  if (cell->superview() == this) cell->removeFromSuperview();
  // Drops the pending highlight, so a touch that ends later on the reused cell is not taken for
  // its old row.
  if (auto t = touched_.lock(); t == cell) touched_.reset();
  // Cells without a reuse identifier are simply let go.
  if (cell->reuseIdentifier()) reusable_[*cell->reuseIdentifier()].push_back(cell);
}

void TableView::enqueueAllCells() {
  // The map is moved out before enqueueing, so cells_ is already empty while enqueue runs.
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [ip, cell] : cells) enqueue(cell);
  for (auto* views : {&headers_, &footers_}) {
    for (auto& [s, v] : *views) {
      if (v->superview() == this) v->removeFromSuperview();
    }
    views->clear();
  }
}

void TableView::reloadData() {
  auto keep = shared_from_this();
  hideDeleteConfirmation();
  enqueueAllCells();
  selected_.reset();
  // Pending updates are dropped, since the reload asks for everything again.
  updates_ = {};
  computeGeometry();
  setNeedsLayout();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // A layout started from inside this one, for instance through setContentSize or a callback,
  // returns at once.
  if (inLayout_) return;
  auto keep = shared_from_this();
  inLayout_ = true;
  if (!loaded_) {
    enqueueAllCells();
    computeGeometry();
  }
  const double w = bounds().width();
  // A width change resizes the content, so cells and the footer span the new width.
  if (contentSize().width != w) updateContentSize();
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, w, tableHeaderView_->frame().height()});
  if (tableFooterView_) {
    // The table footer sits at the very end of the content, which updateContentSize sized to
    // include it.
    double top = contentSize().height - tableFooterView_->frame().height();
    tableFooterView_->setFrame({0, top, w, tableFooterView_->frame().height()});
  }
  const Rect visible = bounds();
  layoutCells(visible);
  layoutSectionViews(visible);
  layoutFillerSeparators(visible);
  inLayout_ = false;
}

void TableView::layoutCells(Rect visible) {
  // Rows that left the screen give their cells back first, so the rows coming in can reuse them.
  std::vector<IndexPath> gone;
  // Rows that no longer exist or are off screen are collected first, as entries cannot be erased
  // from cells_ while iterating it.
  for (auto& [ip, cell] : cells_) {
    if (!validIndexPath(ip) || !rectForRowAtIndexPath(ip).intersects(visible)) gone.push_back(ip);
  }
  for (const IndexPath& ip : gone) {
    auto cell = cells_[ip];
    cells_.erase(ip);
    enqueue(cell);
  }
  auto source = dataSource();
  if (!source) return;
  auto del = delegate();
  // top and bottom are the visible band measured from the end of the table header, the space that
  // section offsets use.
  const double top = visible.minY() - sectionsTop(), bottom = visible.maxY() - sectionsTop();
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    double rowsTop = sec.top + sec.headerHeight;
    double rowsBottom = rowsTop + sec.rowTops.back();
    if (rowsBottom <= top || rowsTop >= bottom || sec.rows() == 0) continue;
    // Starts at the row that contains the visible top; e.g. rows starting at 100 with tops {0, 44,
    // 88} and a top of 150 give an offset of 50 and row 1.
    int first = rowAt(sec.rowTops, std::max(0.0, top - rowsTop));
    for (int r = first; r < sec.rows() && rowsTop + sec.rowTops[size_t(r)] < bottom; ++r) {
      IndexPath ip{int(s), r};
      Rect rect = rectForRowAtIndexPath(ip);
      // Rows of zero height get no cell.
      if (rect.height() <= 0) continue;
      auto it = cells_.find(ip);
      TableViewCellPtr cell;
      if (it != cells_.end()) {
        cell = it->second;
      } else {
        cell = source->tableViewCellForRowAtIndexPath(*this, ip);
        if (!cell) {
          // The platform gives up here; an empty row keeps the list usable.
          base::logLine("TableView: the data source gave no cell for row " + std::to_string(r) + " of section " +
                        std::to_string(s));
          cell = make<TableViewCell>();
        }
        if (cell->superview() && cell->superview() != this) cell->removeFromSuperview();
        insertSubview(cell, 0);  // behind section headers and the refresh controls
        cells_[ip] = cell;
        configureSeparator(*cell);
        // A newly placed cell takes the current selection, since it may last have been shown for
        // another row.
        cell->setSelected(selected_ == ip, false);
        // The frame is set before the delegate hears of the cell so it sees the cell in place; the
        // setFrame below also moves cells already on screen whose rows moved.
        cell->setFrame(rect);
        if (del) del->tableViewWillDisplayCell(*this, *cell, ip);
      }
      cell->setFrame(rect);
    }
  }
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title, bool header) const {
  return make<SectionTitleView>(title, style_ == TableViewStyle::Plain, header);
}

void TableView::layoutSectionViews(Rect visible) {
  auto del = delegate();
  const double w = bounds().width();
  // Plain headers stick to the top of the visible area, just below the content inset.
  const double floatTop = visible.minY() + contentInset().top;
  for (int pass = 0; pass < 2; ++pass) {
    const bool header = pass == 0;
    auto& views = header ? headers_ : footers_;
    std::map<int, std::shared_ptr<View>> kept;
    for (size_t s = 0; s < sections_.size(); ++s) {
      const Section& sec = sections_[s];
      double height = header ? sec.headerHeight : sec.footerHeight;
      Rect natural = header ? rectForHeaderInSection(int(s)) : rectForFooterInSection(int(s));
      Rect place = natural;
      bool floating = header && style_ == TableViewStyle::Plain;
      if (floating) {
        Rect section = rectForSection(int(s));
        // The header stays at the visible top but inside its own section, so the section's end
        // pushes it up; e.g. a section from 100 to 300 with a 22-point header and floatTop 290
        // gives y = 278. The max keeps the clamp bounds ordered when a section is shorter than its
        // header.
        double y = std::clamp(floatTop, section.minY(), std::max(section.minY(), section.maxY() - height));
        place = {0, y, w, height};
      }
      // A floating header stays while any part of its section is visible, even after its natural
      // place has scrolled off.
      bool shown = height > 0 && (floating ? rectForSection(int(s)).intersects(visible) : natural.intersects(visible));
      if (!shown) continue;
      std::shared_ptr<View> view;
      if (auto it = views.find(int(s)); it != views.end()) {
        view = it->second;
        // Views still wanted are moved out of the old map; whatever remains there afterwards is
        // removed from the table.
        views.erase(it);
      } else {
        view = del ? (header ? del->tableViewViewForHeaderInSection(*this, int(s))
                             : del->tableViewViewForFooterInSection(*this, int(s)))
                   : nullptr;
        const auto& title = header ? sec.headerTitle : sec.footerTitle;
        // The delegate's own view comes first; a title view is made only when it gives none, and a
        // section with neither is skipped.
        if (!view && title) view = makeTitleView(*title, header);
        if (!view) continue;
        if (view->superview() && view->superview() != this) view->removeFromSuperview();
        addSubview(view);
      }
      view->setFrame(place);
      // Floating headers are raised above the cells that scroll under them.
      if (floating) bringSubviewToFront(view.get());
      kept[int(s)] = view;
    }
    for (auto& [s, v] : views) {
      if (v->superview() == this) v->removeFromSuperview();
    }
    views = std::move(kept);
  }
}

void TableView::layoutFillerSeparators(Rect visible) {
  const bool wanted = style_ == TableViewStyle::Plain && separatorStyle_ != TableViewCellSeparatorStyle::None &&
                      !tableFooterView_ && rowHeight_ > 0;
  size_t used = 0;
  if (wanted) {
    const double w = bounds().width();
    // The first line sits one row height below the end of the content, with one more every
    // rowHeight_; e.g. content 300, rowHeight 44 and a visible top of 500: y starts at 344, and
    // ceil(156 / 44) = 4 moves it to 520.
    double y = contentSize().height + rowHeight_;
    if (y < visible.minY()) y += std::ceil((visible.minY() - y) / rowHeight_) * rowHeight_;
    for (; y - kSeparatorThickness < visible.maxY(); y += rowHeight_, ++used) {
      // Filler views are kept across layouts and created only when more are needed.
      if (used == fillers_.size()) {
        auto line = make<View>();
        line->setUserInteractionEnabled(false);
        line->setBackgroundColor(separatorColor_);
        fillers_.push_back(line);
      }
      auto& line = fillers_[used];
      if (line->superview() != this) insertSubview(line, 0);
      line->setFrame({separatorInset_.left, y - kSeparatorThickness,
                      std::max(0.0, w - separatorInset_.left - separatorInset_.right), kSeparatorThickness});
    }
  }
  for (size_t i = used; i < fillers_.size(); ++i) {
    if (fillers_[i]->superview() == this) fillers_[i]->removeFromSuperview();
  }
  // Fillers beyond those used in this pass are dropped.
  fillers_.resize(used);
}

void TableView::didScroll() {
  ScrollView::didScroll();
  // Scrolling brings other rows into view, so the cells are laid out again.
  setNeedsLayout();
}

// ---------------------------------------------------------------- selection

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
  // The previous cell is deselected only when the selection actually changes.
  if (selected_ && selected_ != ip) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  // An absent or invalid path clears the selection.
  selected_ = ip && validIndexPath(*ip) ? ip : std::nullopt;
  if (!selected_) return;
  if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*selected_, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
  if (selected_ == ip) selected_.reset();
}

void TableView::cellTouchBegan(TableViewCell& cell) {
  if (deleteRow_) {
    // A touch anywhere else first closes the swiped row.
    hideDeleteConfirmation();
    // The touch that closed the confirmation must not also select a row; cellTouchEnded checks
    // this flag.
    swallowTouch_ = true;
    return;
  }
  swallowTouch_ = false;
  if (!allowsSelection_) return;
  // The touched cell is held weakly, and enqueue clears it, so a cell reused during the touch is
  // not selected.
  touched_ = std::static_pointer_cast<TableViewCell>(cell.shared_from_this());
  cell.setHighlighted(true, false);
}

void TableView::cellTouchCancelled(TableViewCell& cell) {
  swallowTouch_ = false;
  if (touched_.lock().get() == &cell) {
    touched_.reset();
    cell.setHighlighted(false, false);
  }
}

void TableView::cellTouchEnded(TableViewCell& cell, bool inside) {
  auto keep = shared_from_this();
  auto keepCell = cell.shared_from_this();
  if (swallowTouch_) {
    swallowTouch_ = false;
    return;
  }
  // Only the cell whose touch began here can be selected, and the touch record is cleared either
  // way.
  bool wasTouched = touched_.lock().get() == &cell;
  touched_.reset();
  if (!wasTouched) return;
  cell.setHighlighted(false, false);
  if (!inside || !allowsSelection_) return;
  auto ip = indexPathForCell(cell);
  if (!ip) return;
  auto del = delegate();
  // The delegate may send the selection to another row or cancel it by returning nullopt.
  if (del) ip = del->tableViewWillSelectRowAtIndexPath(*this, *ip);
  if (!ip || !validIndexPath(*ip)) return;
  if (selected_ && *selected_ != *ip) {
    IndexPath old = *selected_;
    // The old row is deselected and reported before the new row is selected, so the delegate hears
    // of the deselection first.
    deselectRowAtIndexPath(old, false);
    if (del) del->tableViewDidDeselectRowAtIndexPath(*this, old);
  }
  // A selection made by touch never scrolls.
  selectRowAtIndexPath(*ip, false, TableViewScrollPosition::None);
  if (del) del->tableViewDidSelectRowAtIndexPath(*this, *ip);
}

// ---------------------------------------------------------------- updates

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  // An unmatched endUpdates keeps the depth at zero; queued updates apply when the outermost block
  // closes.
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ == 0) applyUpdates();
}

template <class T>
void TableView::queueUpdate(std::vector<T>& list, const std::vector<T>& items) {
  list.insert(list.end(), items.begin(), items.end());
  // Outside a begin and end block, each call is applied at once.
  if (updateDepth_ == 0) applyUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
  queueUpdate(updates_.inserts, ips);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
  queueUpdate(updates_.deletes, ips);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& ips, TableViewRowAnimation) {
  queueUpdate(updates_.reloads, ips);
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation) {
  queueUpdate(updates_.sections, sections);
}

void TableView::applyUpdates() {
  // Nothing queued means nothing to do, e.g. an endUpdates with no changes.
  if (updates_.empty()) return;
  auto keep = shared_from_this();
  Updates u = std::move(updates_);
  updates_ = {};
  hideDeleteConfirmation();
  // Without geometry there are no cells to move, so the new geometry is simply computed.
  if (!loaded_) {
    computeGeometry();
    setNeedsLayout();
    return;
  }
  std::vector<int> oldRows;
  // The old row counts are kept to check the data source's new counts against the edits.
  for (const Section& s : sections_) oldRows.push_back(s.rows());
  computeGeometry();

  const std::set<int> reloadedSections(u.sections.begin(), u.sections.end());
  const std::set<IndexPath> deleted(u.deletes.begin(), u.deletes.end()), reloaded(u.reloads.begin(), u.reloads.end());
  std::vector<IndexPath> inserted(u.inserts.begin(), u.inserts.end());
  std::sort(inserted.begin(), inserted.end());
  // e.g. a section that had 5 rows, with 2 deletes and 1 insert, must now report 4; reloaded
  // sections are not checked, and a changed section count fails the check.
  bool consistent = oldRows.size() == sections_.size();
  for (size_t s = 0; consistent && s < sections_.size(); ++s) {
    if (reloadedSections.count(int(s))) continue;
    auto inSection = [&](const auto& list) {
      return int(std::count_if(list.begin(), list.end(), [&](const IndexPath& ip) { return ip.section == int(s); }));
    };
    consistent = sections_[s].rows() == oldRows[s] - inSection(deleted) + inSection(inserted);
  }
  if (!consistent) {
    base::logLine("TableView: the row counts do not match the inserted and deleted rows; reloading the table");
    enqueueAllCells();
    selected_.reset();
    setNeedsLayout();
    return;
  }
  // Where a row that stays moves to: past the deleted rows before it, then past the rows inserted
  // at or before its new place.
  auto moved = [&](IndexPath ip) -> std::optional<IndexPath> {
    // Rows in reloaded sections and deleted rows get no new place; e.g. row 5 with row 2 deleted
    // and rows 1 and 4 inserted: 5 becomes 4, the insert at 1 makes it 5, and the insert at 4
    // makes it 6.
    if (reloadedSections.count(ip.section) || deleted.count(ip)) return std::nullopt;
    int row = ip.row;
    for (const IndexPath& d : deleted) {
      if (d.section == ip.section && d.row < ip.row) --row;
    }
    for (const IndexPath& i : inserted) {
      if (i.section == ip.section && i.row <= row) ++row;
    }
    return IndexPath{ip.section, row};
  };
  std::map<IndexPath, TableViewCellPtr> cells;
  for (auto& [ip, cell] : cells_) {
    auto to = moved(ip);
    // Reloaded rows lose their cells, so the data source is asked for new ones at the next layout.
    if (!to || reloaded.count(ip)) {
      enqueue(cell);
    } else {
      cells[*to] = cell;
    }
  }
  cells_ = std::move(cells);
  // The selection follows its row, and is cleared if the row was deleted or its section reloaded.
  if (selected_) selected_ = moved(*selected_);
  // Section views are asked for again, as the sections may have moved.
  for (auto* views : {&headers_, &footers_}) {
    for (auto& [s, v] : *views) {
      if (v->superview() == this) v->removeFromSuperview();
    }
    views->clear();
  }
  setNeedsLayout();
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position, bool animated) {
  // The geometry may not exist yet if no layout has run.
  if (!loaded_) computeGeometry();
  if (!validIndexPath(ip)) return;
  Rect rect = rectForRowAtIndexPath(ip);
  const double h = bounds().height();
  Point offset = contentOffset();
  switch (position) {
    // None scrolls only as far as needed to bring the row into view.
    case TableViewScrollPosition::None: scrollRectToVisible(rect, animated); return;
    case TableViewScrollPosition::Top: offset.y = rect.minY() - contentInset().top; break;
    case TableViewScrollPosition::Middle: offset.y = rect.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: offset.y = rect.maxY() - h + contentInset().bottom + barBottomInset(); break;
  }
  Point min = minimumContentOffset(), max = maximumContentOffset();
  // Clamped to the scrollable range, so a row near either end cannot be pushed past where the
  // content can scroll.
  setContentOffset({offset.x, std::clamp(offset.y, min.y, max.y)}, animated);
}

// ---------------------------------------------------------------- swipe to delete

bool TableView::canSwipeDelete(IndexPath ip) const {
  auto source = dataSource();
  if (!source || !validIndexPath(ip)) return false;
  // The data source and delegate take a non-const table, hence the cast in this const query.
  auto* self = const_cast<TableView*>(this);
  if (!source->tableViewCanEditRowAtIndexPath(*self, ip)) return false;
  auto del = delegate();
  // Without a delegate, every row the data source allows to be edited may be deleted by swipe.
  return !del || del->tableViewEditingStyleForRowAtIndexPath(*self, ip) == TableViewCellEditingStyle::Delete;
}

std::optional<IndexPath> TableView::swipeTarget(Point windowPoint) const {
  auto ip = indexPathForRowAtPoint(convertPointFromView(windowPoint, nullptr));
  if (!ip || !canSwipeDelete(*ip)) return std::nullopt;
  return ip;
}

bool TableView::panShouldBegin(Point t) {
  // A sideways drag on a row that can be deleted is a swipe, not a scroll.
  if (std::abs(t.x) > std::abs(t.y) && swipeTarget(panGestureRecognizer()->locationInView(nullptr) - t)) return false;
  return ScrollView::panShouldBegin(t);
}

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != swipe_.get()) return ScrollView::gestureRecognizerShouldBegin(recognizer);
  Point t = swipe_->translationInView(this);
  // Horizontal movement must exceed vertical; any other drag is left to scrolling.
  if (std::abs(t.x) <= std::abs(t.y)) return false;
  // The row is taken where the drag began (current location minus translation) and remembered for
  // handleSwipe.
  swipeRow_ = swipeTarget(swipe_->locationInView(nullptr) - t);
  return swipeRow_.has_value();
}

void TableView::handleSwipe(PanGestureRecognizer* swipe) {
  // Acts only when the swipe ends; swipeRow_ is cleared so each swipe is used once.
  if (swipe->state() != GestureState::Ended || !swipeRow_) return;
  IndexPath ip = *swipeRow_;
  swipeRow_.reset();
  double dx = swipe->translationInView(this).x;
  // A leftward swipe of at least kSwipeDistance shows the delete button, and a rightward one of
  // that length closes any open one; shorter swipes do nothing.
  if (dx <= -kSwipeDistance) {
    showDeleteConfirmationForRowAtIndexPath(ip);
  } else if (dx >= kSwipeDistance) {
    hideDeleteConfirmation();
  }
}

void TableView::showDeleteConfirmationForRowAtIndexPath(IndexPath ip) {
  if (!canSwipeDelete(ip)) return;
  auto cell = cellForRowAtIndexPath(ip);
  if (!cell) return;
  // Only one row shows the confirmation at a time.
  hideDeleteConfirmation();
  auto del = delegate();
  std::optional<std::string> title = del ? del->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip)
                                         : std::nullopt;
  // A default title is used when the delegate gives none.
  cell->setDeleteConfirmation(true, title.value_or("删除"));
  deleteRow_ = ip;
}

void TableView::hideDeleteConfirmation() {
  if (!deleteRow_) return;
  if (auto cell = cellForRowAtIndexPath(*deleteRow_)) cell->setDeleteConfirmation(false, {});
  deleteRow_.reset();
}

void TableView::deleteButtonTapped(TableViewCell& cell) {
  auto keep = shared_from_this();
  auto ip = indexPathForCell(cell);
  // The confirmation is closed before the data source runs, as committing the delete may change
  // the rows and the cells.
  hideDeleteConfirmation();
  auto source = dataSource();
  if (ip && source) source->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, *ip);
}

}  // namespace ui
