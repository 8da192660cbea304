#include "kit/refresh_screens.h"

#include "base/run_loop.h"

namespace kit {

using ui::RefreshState;
using ui::TableViewCellSeparatorStyle;

// ---------------------------------------------------------------- QURefreshTVC

QURefreshTVC::QURefreshTVC() = default;

void QURefreshTVC::loadView() {
  QUTVC::loadView();
  if (header_) return;
  header_ = ui::RefreshHeader::withTarget(this, &QURefreshTVC::loadHeaderRefreshing);
  for (auto state : {RefreshState::Idle, RefreshState::Pulling, RefreshState::Refreshing}) header_->setTitle("", state);
  tableView()->setRefreshHeader(header_);
}

void QURefreshTVC::viewWillAppear(bool animated) {
  QUTVC::viewWillAppear(animated);
  // Adopt a separator style the screen gave its table, but not the "none" this base set for an empty list.
  TableViewCellSeparatorStyle current = tableView()->separatorStyle();
  if (tableSeparatorStyle() != current && !(separatorsSuppressed_ && current == TableViewCellSeparatorStyle::None)) {
    setTableSeparatorStyle(current);
  }
  if (tableArr().empty() && beginOnAppear_) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.cancel(this, "beginHeaderRereshing");
    loop.after(0.1, [self = ui::shared(this)] { self->beginHeaderRereshing(); }, this, "beginHeaderRereshing");
  }
}

void QURefreshTVC::viewWillDisappear(bool animated) {
  QUTVC::viewWillDisappear(animated);
  if (tableIsReloading()) doneLoadingTableViewData();
}

int QURefreshTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  if (!tableArr().empty()) return int(tableArr().size());
  return QUTVC::tableViewNumberOfRowsInSection(tableView, section);
}

void QURefreshTVC::beginHeaderRereshing() {
  view();
  // A refresh under way would swallow the request: the new load starts now and the running one goes
  // stale.
  if (header_->state() == RefreshState::Refreshing) {
    loadHeaderRefreshing();
  } else {
    header_->beginRefreshing();
  }
}

void QURefreshTVC::loadHeaderRefreshing() {
  setNextLoadControl(LoadControl::Header);
  setTableIsReloading(true);
  reloadTableViewDataSource();
}

void QURefreshTVC::reloadTableViewDataSource() {
  setTableIsReloading(true);
  ++latest_;
  latestControl_ = nextControl_;
  nextControl_ = LoadControl::Header;
  inFlight_ = true;
}

void QURefreshTVC::doneHeaderRereshing() {
  setTableIsReloading(false);
  if (!tableView()) return;
  ui::TableView& table = *tableView();
  TableViewCellSeparatorStyle current = table.separatorStyle();
  if (hasContent()) {
    if (current != tableSeparatorStyle()) table.setSeparatorStyle(tableSeparatorStyle());
    separatorsSuppressed_ = false;
  } else {
    if (!(separatorsSuppressed_ && current == TableViewCellSeparatorStyle::None)) setTableSeparatorStyle(current);
    table.setSeparatorStyle(TableViewCellSeparatorStyle::None);
    separatorsSuppressed_ = true;
  }
  table.reloadData();
  // A refresh asked for while the list is covered starts when it shows again: no load ending before
  // then is that refresh's.
  if (header_->state() != RefreshState::WillRefresh) header_->endRefreshing();
}

void QURefreshTVC::doneLoadingTableViewData() { doneHeaderRereshing(); }

void QURefreshTVC::doneLoadingTableViewData(Load load) {
  if (!isCurrent(load)) return endStaleLoad(load);
  inFlight_ = false;
  doneLoadingTableViewData();
}

void QURefreshTVC::changeAnswered(bool readAgain) {
  changedThrough_ = latest_;
  // Off its stack the screen is gone for the member: a load still out ends unmerged when it lands.
  if (!isViewLoaded() || !navigationController()) return;
  if (!readAgain && !inFlight_) return;
  // A refresh waiting to start would only repeat this one.
  base::RunLoop::main().cancel(this, "beginHeaderRereshing");
  beginHeaderRereshing();
}

void QURefreshTVC::endStaleLoad(Load load) {
  if (load.generation == latest_ && inFlight_) {
    // The latest load, read before a change was answered and not started again: it ends unmerged.
    inFlight_ = false;
    doneLoadingTableViewData();
    return;
  }
  // The latest load, still running on the same control, ends it when its own reply comes.
  if (inFlight_ && latestControl_ == load.control) return;
  endRefreshingOf(load.control);
}

void QURefreshTVC::endRefreshingOf(LoadControl control) {
  if (control == LoadControl::Header && header_ && header_->state() == RefreshState::Refreshing) header_->endRefreshing();
}

void QURefreshTVC::mergePage(std::vector<TableArr::Item> items, const api::APIObjectPtr& reply, Load load) {
  if (!isCurrent(load)) return endStaleLoad(load);
  inFlight_ = false;
  const int32_t page = startId_;
  const bool failed = reply && !reply->isSuccess();

  if (failed && page > 0 && !reply->isRefusal()) {
    // No answer came: the page is still to come, and the footer stays ready to ask for it again.
    setLoadMoreState(RefreshState::Idle);
    doneLoadingTableViewData();
    return;
  }
  setLoadMoreState(items.size() == size_t(kPageSize) ? RefreshState::Idle : RefreshState::NoMoreData);
  if (failed && page == 0) {
    tableArr().clear();
    setErrMsg(reply->infoText().value_or(kNetworkErrorText));
  } else if (failed && page < 0 && !reply->isRefusal()) {
    // A whole list that got no answer is not an empty one: it says so, and keeps what it showed.
    setErrMsg(kNetworkErrorText);
  } else if (!items.empty()) {
    if (page < 1) {
      tableArr().assignItems(std::move(items));
    } else {
      tableArr().appendItems(items);
    }
  } else {
    setErrMsg(kNoDataText);
    // The server says the list is empty now: what was shown before is gone.
    if (page < 1 && reply && reply->isSuccess()) tableArr().clear();
  }
  doneLoadingTableViewData();
  startId_ = page + 1;
}

// ---------------------------------------------------------------- QURefreshPageTVC

QURefreshPageTVC::QURefreshPageTVC() { setStartId(0); }

void QURefreshPageTVC::loadView() {
  QURefreshTVC::loadView();
  if (footer_) return;
  footer_ = ui::RefreshFooter::withTarget(this, &QURefreshPageTVC::loadFooterRefreshing);
  footer_->setAutomaticallyRefresh(false);
  footer_->setRefreshingTitleHidden(true);
  footer_->setHidden(true);
  tableView()->setRefreshFooter(footer_);
}

void QURefreshPageTVC::beginHeaderRereshing() {
  setStartId(0);
  QURefreshTVC::beginHeaderRereshing();
}

void QURefreshPageTVC::loadHeaderRefreshing() {
  footer_->setHidden(true);
  if (startId() != 0) setStartId(1);
  QURefreshTVC::loadHeaderRefreshing();
}

void QURefreshPageTVC::loadFooterRefreshing() {
  setTableIsReloading(true);
  setNextLoadControl(LoadControl::Footer);
  reloadTableViewDataSource();
}

void QURefreshPageTVC::doneHeaderRereshing() {
  if (footer_) footer_->setHidden(!hasContent());
  QURefreshTVC::doneHeaderRereshing();
}

void QURefreshPageTVC::doneFooterRereshing() {
  setTableIsReloading(false);
  if (tableView()) tableView()->reloadData();
  // A merge has already set the state it chose for the page; only a load still showing its spinner
  // goes back to idle.
  if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
}

void QURefreshPageTVC::doneLoadingTableViewData() {
  if (startId() == 0 || startId() == 1) {
    doneHeaderRereshing();
  } else {
    doneFooterRereshing();
  }
}

void QURefreshPageTVC::setLoadMoreState(RefreshState state) {
  if (footer_) footer_->setState(state);
}

void QURefreshPageTVC::endRefreshingOf(LoadControl control) {
  if (control == LoadControl::Footer) {
    if (footer_ && footer_->isRefreshing()) footer_->endRefreshing();
    return;
  }
  QURefreshTVC::endRefreshingOf(control);
}

// ---------------------------------------------------------------- QURefreshPageCustomTVC

void QURefreshPageCustomTVC::loadHeaderRefreshing() {
  if (refreshFooter()) refreshFooter()->setHidden(true);
  if (startId() != 0) setStartId(0);
  setNextLoadControl(LoadControl::Header);
  setTableIsReloading(true);
  reloadTableViewDataSource();
}

}  // namespace kit
