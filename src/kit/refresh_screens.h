#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "api/api_object.h"
#include "kit/base_screens.h"
#include "model/fields.h"
#include "ui/refresh.h"

namespace kit {

// A list fed by the server, with a pull-down header that reloads it; it loads by itself when it is
// about to appear while still empty (0.1 s later).
//
// Each load is one generation. A screen's reloadTableViewDataSource calls the base first (which starts
// the generation), sends its request, and its completion merges the reply with the generation it
// captured:
//
//   void OrderTVC::reloadTableViewDataSource() {
//     QURefreshPageCustomTVC::reloadTableViewDataSource();
//     auto load = currentLoad();
//     api::APIClient::sharedClient().orderListWithTag(ui::shared(this), startId(),
//         [self = ui::shared(this), load](auto list, auto reply) { self->reloadWithTableArr(list, reply, load); });
//   }
//
// A reply of any load but the latest only ends its own control's refreshing and is not merged, so a
// slow answer to an earlier filter never replaces the list of the later one. Screens that end their
// loads themselves call doneLoadingTableViewData(load).
//
// A screen that changes what its list shows (a cart's count, a deleted line or address) says when the
// server answered the change (changeAnswered). A load that left before that answer may hold the list
// as it was before the change, however late it lands: it is never merged, and the list is read again,
// so what the member sees, and what a confirmation takes from the list, is the state after the change.
class QURefreshTVC : public QUTVC {
 public:
  enum class LoadControl : uint8_t { Header, Footer };
  struct Load {
    uint64_t generation = 0;
    LoadControl control = LoadControl::Header;
  };

  QURefreshTVC();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // tableArr's count when it has items, else the message row.
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;

  // Load when about to appear with an empty list (on after init).
  bool beginHeaderRereshingWhenViewWillAppear() const { return beginOnAppear_; }
  void setBeginHeaderRereshingWhenViewWillAppear(bool begin) { beginOnAppear_ = begin; }
  // The page the next load asks for, counted from 0 (-1 for the first load of a list that is not paged).
  int32_t startId() const { return startId_; }
  void setStartId(int32_t startId) { startId_ = startId; }

  // Starts a refresh by program (after a filter, segment or search change): the header begins
  // refreshing and runs its action. A refresh under way is superseded by a new load.
  virtual void beginHeaderRereshing();
  // The header's action.
  virtual void loadHeaderRefreshing();
  // The loading hook: overrides call it first, then send their request with startId() as the page.
  virtual void reloadTableViewDataSource();
  // The load reloadTableViewDataSource started last.
  Load currentLoad() const { return {latest_, latestControl_}; }
  // Whether a reply of this load is merged: it is the latest load and left after every change this
  // screen saw answered.
  bool isCurrent(Load load) const { return load.generation == latest_ && load.generation > changedThrough_; }

  // A change of what the list shows, sent by this screen, was answered: made, or with an outcome that
  // is unknown (no answer came). Every load that left before now is read before the change as far as
  // this screen knows: its reply is never merged, and a load under way is started again at once. With
  // `readAgain` (an unknown outcome, whose result only the server knows) the list is read again even
  // when no load is out. A screen taken off its navigation stack reads nothing more.
  void changeAnswered(bool readAgain = false);

  // End of a load: the list is shown again and the refresh control goes idle.
  virtual void doneHeaderRereshing();
  virtual void doneLoadingTableViewData();
  // The end of a load the screen merged itself; a stale load only ends its own control's refreshing.
  void doneLoadingTableViewData(Load load);

  // Merges one page of a reply into tableArr (a page of 20 items means more may follow):
  // - a failed first page (status other than "y", page 0) empties the list and shows the reply's message
  //   ("网络错误" when it has none);
  // - a later page the server refuses ("n", as it answers a page past the end) is the end of the list:
  //   nothing is appended and the load-more footer says there is no more;
  // - a later page that got no answer (a transport failure) appends nothing, keeps startId and leaves
  //   the load-more footer ready, so pulling up asks for that page again;
  // - a whole list (page -1) that got no answer keeps its rows and says "网络错误", not "暂无数据";
  //   a pull-down asks again;
  // - otherwise items replace the list on page 0 or -1 and are appended on later pages; an empty page
  //   shows "暂无数据" (a successful empty page 0 or -1 also empties the list).
  // Then the load ends and startId moves to the next page.
  template <class T>
  void reloadWithTableArr(const std::optional<model::Models<T>>& list, const api::APIObjectPtr& reply, Load load) {
    mergePage(list ? TableArr::items(*list) : std::vector<TableArr::Item>{}, reply, load);
  }
  template <class T>
  void reloadWithTableArr(const model::Models<T>& list, const api::APIObjectPtr& reply, Load load) {
    mergePage(TableArr::items(list), reply, load);
  }

  const std::shared_ptr<ui::RefreshHeader>& refreshHeader() const { return header_; }

  static constexpr int32_t kPageSize = 20;
  static constexpr const char* kNoDataText = "暂无数据";
  static constexpr const char* kNetworkErrorText = "网络错误";

 protected:
  // The list shows something: rows or, for screens that keep them there, entries of tableDic.
  bool hasContent() const { return !tableArr().empty() || !tableDic().empty(); }
  // The footer's state after a load: the merge's choice for the page.
  virtual void setLoadMoreState(ui::RefreshState state) { (void)state; }
  // The control the next reloadTableViewDataSource belongs to.
  void setNextLoadControl(LoadControl control) { nextControl_ = control; }
  // Ends the refreshing of a control (a stale load's, which the latest load does not use).
  virtual void endRefreshingOf(LoadControl control);

 private:
  void endStaleLoad(Load load);
  void mergePage(std::vector<TableArr::Item> items, const api::APIObjectPtr& reply, Load load);

  std::shared_ptr<ui::RefreshHeader> header_;
  uint64_t latest_ = 0;
  uint64_t changedThrough_ = 0;  // the latest load that left before a change was answered
  int32_t startId_ = -1;
  LoadControl latestControl_ = LoadControl::Header;
  LoadControl nextControl_ = LoadControl::Header;
  bool inFlight_ = false;              // the latest load has not been answered
  bool separatorsSuppressed_ = false;  // the base turned the separators off for an empty list
  bool beginOnAppear_ = true;
};

// A paged list: a load-more footer under the last row (hidden while the list is empty, started only
// by pulling up) asks for the next page.
class QURefreshPageTVC : public QURefreshTVC {
 public:
  QURefreshPageTVC();

  void loadView() override;
  void beginHeaderRereshing() override;
  void loadHeaderRefreshing() override;
  // The footer's action.
  virtual void loadFooterRefreshing();
  void doneHeaderRereshing() override;
  virtual void doneFooterRereshing();
  // Pages 0 and 1 end as a header load, later pages as a footer load.
  void doneLoadingTableViewData() override;
  using QURefreshTVC::doneLoadingTableViewData;

  const std::shared_ptr<ui::RefreshFooter>& refreshFooter() const { return footer_; }

 protected:
  void setLoadMoreState(ui::RefreshState state) override;
  void endRefreshingOf(LoadControl control) override;

 private:
  std::shared_ptr<ui::RefreshFooter> footer_;
};

// The paged list every paged screen derives from: every pull-down starts again at the first page.
class QURefreshPageCustomTVC : public QURefreshPageTVC {
 public:
  void loadHeaderRefreshing() override;
};

}  // namespace kit
