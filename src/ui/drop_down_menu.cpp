/*
 * Builds a header bar with one button, chevron and divider per data-source column. A column's
 * entries open as a TableView over a dimming view, and both are added to the menu's superview.
 * openList snapshots the entry titles into entries_ and records the open column in open_, and the
 * table's callbacks read only that snapshot. closeList undoes all of it and is called on
 * reloading, switching columns, choosing an entry, tapping the dimmed area, and leaving the
 * superview or window.
 */
#include "ui/drop_down_menu.h"

#include <algorithm>

#include "base/run_loop.h"
#include "ui/gesture.h"
#include "ui/glyph_view.h"

namespace ui {

namespace {

constexpr Color kTitleColor = Color::white(0.2f);
constexpr Color kLineColor = Color::rgb(0.912f, 0.902f, 0.902f);
constexpr double kArrowSize = 8;

// A chevron turned to point down (closed) or up (open).
Transform arrowTurn(bool open) { return open ? Transform{0, -1, 1, 0, 0, 0} : Transform{0, 1, -1, 0, 0, 0}; }

}  // namespace

DropDownMenu::DropDownMenu(Point origin, double height) : View({origin.x, origin.y, 0, height}) {}

DropDownMenu::~DropDownMenu() {
  // The dim view and list live in the superview, not under the menu, so removing the menu alone
  // would leave them showing.
  if (dimView_) dimView_->removeFromSuperview();
  if (list_) list_->removeFromSuperview();
}

void DropDownMenu::didInit() {
  View::didInit();
  setBackgroundColor(Color::whiteColor());
  bottomLine_ = make<View>();
  bottomLine_->setBackgroundColor(kLineColor);
  addSubview(bottomLine_);
}

void DropDownMenu::setDataSource(std::weak_ptr<DropDownMenuDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void DropDownMenu::reloadData() {
  // Closes first so open_ never points at a column that is about to be rebuilt.
  closeList();
  for (auto& column : columns_) {
    column.button->removeFromSuperview();
    column.arrow->removeFromSuperview();
    if (column.divider) column.divider->removeFromSuperview();
  }
  columns_.clear();
  auto source = dataSource();
  // A negative count from the data source is treated as zero columns.
  int count = source ? std::max(0, source->numberOfColumnsInMenu(*this)) : 0;
  for (int i = 0; i < count; ++i) {
    Column column;
    column.button = make<Button>();
    column.button->setTitleColor(kTitleColor, ControlStateNormal);
    column.button->titleLabel()->setFont(Font::systemFont(14));
    column.button->setTitle(titleForRowAtIndexPath({i, 0}), ControlStateNormal);
    column.button->addAction([this, i](Control&) { tapColumn(i); }, ControlEventTouchUpInside);
    addSubview(column.button);
    column.arrow = make<GlyphView>(Glyph::Chevron, Color::white(0.6f), kArrowSize);
    column.arrow->setTransform(arrowTurn(false));
    column.arrow->setUserInteractionEnabled(false);
    addSubview(column.arrow);
    // The first column has no divider; each other column's divider draws its left edge.
    if (i > 0) {
      column.divider = make<View>();
      column.divider->setBackgroundColor(kLineColor);
      addSubview(column.divider);
    }
    columns_.push_back(std::move(column));
  }
  setNeedsLayout();
}

std::optional<std::string> DropDownMenu::titleForColumn(int column) const {
  if (column < 0 || column >= numberOfColumns()) return std::nullopt;
  return columns_[size_t(column)].button->titleLabel()->text();
}

void DropDownMenu::selectRowAtIndexPath(MenuIndexPath indexPath) {
  if (indexPath.column < 0 || indexPath.column >= numberOfColumns()) return;
  Column& column = columns_[size_t(indexPath.column)];
  column.selectedRow = indexPath.row;
  column.button->setTitle(titleForRowAtIndexPath(indexPath), ControlStateNormal);
  setNeedsLayout();
}

std::string DropDownMenu::titleForRowAtIndexPath(MenuIndexPath indexPath) {
  auto source = dataSource();
  // Checks every index against the data source itself, not columns_, so it also answers for
  // columns the bar does not show.
  if (!source || indexPath.column < 0 || indexPath.row < 0) return {};
  if (indexPath.column >= source->numberOfColumnsInMenu(*this)) return {};
  if (indexPath.row >= source->menuNumberOfRowsInColumn(*this, indexPath.column)) return {};
  return source->menuTitleForRowAtIndexPath(*this, indexPath);
}

void DropDownMenu::tapColumn(int column) {
  if (column < 0 || column >= numberOfColumns()) return;
  // A tap on the open column's heading closes its list; a tap on another column switches lists.
  if (open_ == column) {
    closeList();
    return;
  }
  closeList();
  openList(column);
}

void DropDownMenu::openList(int column) {
  View* parent = superview();
  auto source = dataSource();
  // Without a superview or data source nothing opens and open_ stays empty.
  if (!parent || !source) return;
  entries_.clear();
  int rows = std::max(0, source->menuNumberOfRowsInColumn(*this, column));
  for (int row = 0; row < rows; ++row) entries_.push_back(source->menuTitleForRowAtIndexPath(*this, {column, row}));

  Rect bar = frame();
  double top = bar.maxY();
  double room = std::max(0.0, parent->bounds().height() - top);
  dimView_ = make<View>(Rect{bar.x(), top, bar.width(), room});
  dimView_->setBackgroundColor(Color::black().withAlpha(0.3f));
  auto tap = make<TapGestureRecognizer>();
  tap->addAction([this](GestureRecognizer&) { closeList(); });
  dimView_->addGestureRecognizer(tap);
  parent->addSubview(dimView_);

  // At most what fits above the bottom, keeping a strip of the dimmed area to tap away.
  double height = std::min(rows * kRowHeight, std::max(kRowHeight, room - kRowHeight));
  list_ = make<TableView>(Rect{bar.x(), top, bar.width(), height});
  list_->setDataSource(weakAs<TableViewDataSource>(this));
  list_->setDelegate(weakAs<TableViewDelegate>(this));
  parent->addSubview(list_);
  // Keeps the bar above the dim view just added, so its headings still take taps.
  parent->bringSubviewToFront(this);
  list_->reloadData();

  open_ = column;
  columns_[size_t(column)].arrow->setTransform(arrowTurn(true));
  columns_[size_t(column)].button->setTitleColor(tintColor(), ControlStateNormal);
}

void DropDownMenu::closeList() {
  if (dimView_) dimView_->removeFromSuperview();
  if (list_) list_->removeFromSuperview();
  // Closing runs inside the list's selection or the dimmed area's tap: they go at the next turn.
  if (dimView_ || list_) base::RunLoop::main().post([dim = std::move(dimView_), list = std::move(list_)] {});
  dimView_.reset();
  list_.reset();
  entries_.clear();
  // Restores the heading only while the open index is within the current columns.
  if (open_ && *open_ < numberOfColumns()) {
    columns_[size_t(*open_)].arrow->setTransform(arrowTurn(false));
    columns_[size_t(*open_)].button->setTitleColor(kTitleColor, ControlStateNormal);
  }
  open_.reset();
}

void DropDownMenu::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  bottomLine_->setFrame({0, b.height() - 0.5, b.width(), 0.5});
  if (columns_.empty()) return;
  double width = b.width() / double(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i) {
    auto& column = columns_[i];
    double x = width * double(i);
    // Columns share the width equally: with 375 points and three columns each column is 125 wide,
    // the button 111 wide and the arrow at 107 within it.
    column.button->setFrame({x, 0, width - kArrowSize - 6, b.height()});
    column.arrow->setFrame({x + width - kArrowSize - 10, (b.height() - kArrowSize) / 2, kArrowSize, kArrowSize});
    if (column.divider) column.divider->setFrame({x, b.height() * 0.25, 0.5, b.height() * 0.5});
  }
}

void DropDownMenu::willMoveToSuperview(View* newSuperview) {
  // A null new superview also differs from the current one, so removal closes the list too.
  if (newSuperview != superview()) closeList();
}

void DropDownMenu::didMoveToWindow() {
  View::didMoveToWindow();
  if (!window()) closeList();
}

int DropDownMenu::tableViewNumberOfRowsInSection(TableView&, int) { return int(entries_.size()); }

TableViewCellPtr DropDownMenu::tableViewCellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
  static const std::string kIdentifier = "DropDownMenuCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kIdentifier);
  const auto& label = cell->textLabel();
  label->setFont(Font::systemFont(14));
  label->setText(entries_[size_t(indexPath.row)]);
  // The column's current choice is drawn in the tint colour.
  bool chosen = open_ && columns_[size_t(*open_)].selectedRow == indexPath.row;
  label->setTextColor(chosen ? tintColor() : kTitleColor);
  return cell;
}

double DropDownMenu::tableViewHeightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

void DropDownMenu::tableViewDidSelectRowAtIndexPath(TableView&, IndexPath indexPath) {
  if (!open_ || indexPath.row < 0 || indexPath.row >= int(entries_.size())) return;
  int column = *open_;
  // Copied before closeList, which clears entries_.
  std::string title = entries_[size_t(indexPath.row)];
  closeList();
  columns_[size_t(column)].selectedRow = indexPath.row;
  columns_[size_t(column)].button->setTitle(title, ControlStateNormal);
  // The delegate may drop the screen that holds the menu: keep it alive through the call.
  auto self = shared(this);
  if (auto d = delegate()) d->menuDidSelectRowAtIndexPath(*this, {column, indexPath.row});
}

}  // namespace ui
