/*
 * Three screen bases built on the view controller. QUVC gives each screen the grey background,
 * dismisses the progress HUD as the screen leaves, and cancels its connections when it is popped
 * or on a memory warning. QUTVC and QUScrollVC call QUVC::loadView first, then build their table
 * or scroll view once, pinned to the root view. The table base is its own data source and delegate
 * and shows one message row, whose text and height follow tableIsReloading_.
 */
#include "kit/base_screens.h"

#include <algorithm>

#include "kit/navigation.h"
#include "kit/view_factories.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace kit {

// ---------------------------------------------------------------- QUVC

void QUVC::loadView() {
  ui::ViewController::loadView();
  view()->setBackgroundColor(kScreenBackgroundColor);
}

void QUVC::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  ui::ProgressHUD::dismiss();
  // Still in its navigation controller while it leaves; no longer in its list when it is being popped.
  if (ui::NavigationController* nav = navigationController()) {
    const auto& stack = nav->viewControllers();
    // A pop has already removed this screen from the stack. With stack [A, B], popping B leaves
    // [A], so none_of is true and B's connections are cancelled. Pushing C over B keeps B in the
    // stack, so B's requests go on.
    bool popped = std::none_of(stack.begin(), stack.end(), [this](const auto& vc) { return vc.get() == this; });
    if (popped) UIViewController_Connection::cancelConnections(*this);
  }
}

// All three must hold. A loaded view whose window is gone, such as on another tab, gives false.
bool QUVC::isOnScreen() { return isViewLoaded() && view()->window() && isAppearingOrAppeared(); }

void QUVC::didReceiveMemoryWarning() {
  ui::ViewController::didReceiveMemoryWarning();
  UIViewController_Connection::cancelConnections(*this);
}

// ---------------------------------------------------------------- QUTVC

void QUTVC::loadView() {
  QUVC::loadView();
  // A repeated loadView keeps the existing table instead of adding a second one.
  if (tableView_) return;
  ui::Rect frame = ui::Screen::mainScreen().bounds();
  ui::NavigationController* nav = navigationController();
  // Leaves room for a shown bar, or for no navigation controller at all. A 667-point screen gives
  // a 603-point table until the constraints below take over.
  if (!nav || !nav->isNavigationBarHidden()) frame.size.height -= 64;
  tableView_ = ui::make<ui::TableView>(frame, tableStyle_);
  tableView_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  tableView_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  view()->addSubview(tableView_);
  tableView_->setAutoresizingMask(ui::FlexibleHeight);
  tableView_->setTableFooterView(ui::make<ui::View>());
  tableView_->makeConstraints({ui::pinEdges(tableView_.get(), view().get())});
}

// While reloading, the table has no rows, so the 44 height below is never asked for.
int QUTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return tableIsReloading_ ? 0 : 1; }

double QUTVC::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return tableIsReloading_ ? 44 : 50; }

ui::TableViewCellPtr QUTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kMessageCellIdentifier);
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kMessageCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->textLabel()->setFont(ui::Font::systemFont(12));
  }
  // Reloading blanks the text. Otherwise a nullopt errMsg_ leaves the row empty.
  cell->textLabel()->setText(tableIsReloading_ ? std::optional<std::string>("") : errMsg_);
  return cell;
}

void QUTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // The row is deselected at once, so the message row never stays highlighted.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

// ---------------------------------------------------------------- QUScrollVC

void QUScrollVC::loadView() {
  QUVC::loadView();
  if (scrollView_) return;
  ui::View& root = *view();
  scrollView_ = UIView_AutoSize::newUIScrollView(root);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setScrollEnabled(true);
  scrollView_->setBackgroundColor(ui::Color::clear());
  // Tying its width to the root view keeps scrolling vertical only.
  scrollView_->makeConstraints(
      {ui::pinEdges(scrollView_.get(), &root), scrollView_->widthAnchor() == root.widthAnchor()});

  contentView_ = UIView_AutoSize::newUIView(*scrollView_);
  contentView_->setTag(kContentViewTag);
  contentView_->setBackgroundColor(ui::Color::clear());
  // The width comes from the scroll view. Height comes only from the subviews that subclasses pin
  // inside.
  contentView_->makeConstraints(
      {ui::pinEdges(contentView_.get(), scrollView_.get()), contentView_->widthAnchor() == scrollView_->widthAnchor()});
}

}  // namespace kit
