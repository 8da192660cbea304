/*
 * Drives a two-pane catalogue screen. Classes arrive first through viewDidLoad, classesArrived
 * picks the first one, and each later class choice or sort change starts a header refresh whose
 * reloadTableViewDataSource asks the server for that class's contents. typeId_, read through
 * isSubTypes, isTourism and isPoints, decides which request is sent, how cells are laid out, how
 * tiles are filled and which screen a tile opens, so those checks must agree in every method.
 * classIndex_ and sort_ are the state the left pane and the right list share, and each request's
 * callback keeps the Load it started with so a late reply can be told apart.
 */
#include "catalogue/class_goods_tvc.h"

#include <cmath>

#include "base/log.h"
#include "base/money.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/shopping_tvc.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace catalogue {

using namespace UIView_AutoSize;

// Text logged by segmentedControlChangedValue, e.g. index 2 gives "Selected index 2 (via
// UIControlEventValueChanged)".
std::string selectedIndexLogLine(int index) {
  return "Selected index " + std::to_string(index) + " (via UIControlEventValueChanged)";
}

namespace {

// Reads a field of a tourism class dictionary as text. A string is returned as it is, an integer
// as its decimal digits (9741 becomes "9741"), and a missing key or any other kind of value gives
// nullopt.
std::optional<std::string> textOf(const nlohmann::json& dict, std::string_view key) {
  auto value = QUAdditions::objectWithKey(dict, key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return std::to_string(value->get<long long>());
  return std::nullopt;
}

}  // namespace

// A stored class is named by its g_t_name; otherwise the name comes from the tourism dictionary.
std::optional<std::string> ClassGoodsTVC::ClassItem::name() const {
  if (second) return second->g_t_name;
  return textOf(tourism, "name");
}

// Only tourism classes carry a bespeakid; a stored class has none, even if its tourism field were
// filled.
std::optional<std::string> ClassGoodsTVC::ClassItem::bespeakid() const {
  if (second) return std::nullopt;
  return textOf(tourism, "bespeakid");
}

// Builds the two panes: an 80-wide class table on the left and the inherited list filling the
// rest, below the sort bar when there is one.
void ClassGoodsTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  ui::View& root = *view();
  root.setBackgroundColor(ui::Color::rgb(0.792f, 0.784f, 0.792f));
  UIViewController_SearchBarTitleView::addNavigationItemTitleViewWithSearchBar(*this);

  auto table = tableView();
  table->setBackgroundColor(ui::Color::clear());
  // Only plain goods areas get sort segments; "700", "974" and "669" start with no bar, so
  // segment_ stays null and later code must check it.
  if (hasSegments()) {
    segment_ = UIView_Custom::addSegWithSectionTitles(root, SortKeys::titles(), this,
                                                      &ClassGoodsTVC::segmentedControlChangedValue);
    segment_->makeConstraints({segment_->topAnchor() == root.topAnchor(), segment_->leftAnchor() == root.leftAnchor(),
                               segment_->rightAnchor() == root.rightAnchor(),
                               segment_->heightAnchor() == segment_->widthAnchor() * 0.12});
  }

  // The class pane uses this controller as its delegate and data source too, so every table
  // callback below first checks which table is asking.
  classTableView_ = ui::make<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  classTableView_->setDelegate(ui::weakAs<ui::TableViewDelegate>(this));
  classTableView_->setDataSource(ui::weakAs<ui::TableViewDataSource>(this));
  classTableView_->setTableFooterView(ui::make<ui::View>());
  classTableView_->setBackgroundColor(ui::Color::clear());
  root.addSubview(classTableView_);

  // The list's top depends on whether the bar exists, and its left edge is tied to the class pane,
  // so the class pane must already be a subview here.
  table->remakeConstraints({segment_ ? table->topAnchor() == segment_->bottomAnchor()
                                     : table->topAnchor() == root.topAnchor(),
                            table->rightAnchor() == root.rightAnchor(), table->bottomAnchor() == root.bottomAnchor(),
                            table->leftAnchor() == classTableView_->rightAnchor()});
  // Starting 5 below the list's top puts the class pane under the sort bar as well.
  classTableView_->makeConstraints({classTableView_->topAnchor() == table->topAnchor() + 5,
                                    classTableView_->leftAnchor() == root.leftAnchor(),
                                    classTableView_->bottomAnchor() == root.bottomAnchor(),
                                    classTableView_->widthAnchor() == 80});
}

// Classes are fetched once, here; the goods list only refreshes after a class is chosen.
void ClassGoodsTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  setTitle(AFDataDefine_Additions::strWithBespeakidType(typeId_.value_or("")));
  // Automatic refreshing is switched off and any running header refresh is ended, so no goods
  // request goes out before a class exists.
  setBeginHeaderRereshingWhenViewWillAppear(false);
  classArr_.clear();
  // -1 means no class is chosen. It also makes classesArrived's selectClassIndex(0) differ from
  // the current index, so the first class does get loaded.
  classIndex_ = -1;
  refreshHeader()->endRefreshing();
  refreshFooter()->setHidden(true);

  ui::ProgressHUD::showWithStatus("加载中...");
  auto& client = api::APIClient::sharedClient();
  // Tourism classes come as raw dictionaries, other areas as stored ClassSecond items. Both
  // callbacks end in classesArrived, which dismisses the HUD shown just above.
  if (isTourism()) {
    client.getTourismTypeWithTag(ui::shared(this), typeId_,
                                 [self = ui::shared(this)](nlohmann::json info, api::APIObjectPtr reply) {
                                   std::vector<ClassItem> classes;
                                   // Anything but an array of classes counts as none.
                                   if (reply && reply->isSuccess() && info.is_array()) {
                                     for (const auto& entry : info) {
                                       // Entries that are not objects are skipped, so an array of
                                       // mixed values keeps only its dictionaries.
                                       if (entry.is_object()) classes.push_back({nullptr, entry});
                                     }
                                   }
                                   self->classesArrived(std::move(classes));
                                 });
  } else {
    client.getProductTypeWithTag(ui::shared(this), typeId_,
                                 [self = ui::shared(this)](api::ListOf<model::ClassSecond> list, api::APIObjectPtr) {
                                   std::vector<ClassItem> classes;
                                   if (list) {
                                     for (const auto& item : *list) classes.push_back({item, nullptr});
                                   }
                                   // A second-level class without sub-classes lists itself.
                                   if (classes.empty() && self->secondClassItem_)
                                     classes.push_back({self->secondClassItem_, nullptr});
                                   self->classesArrived(std::move(classes));
                                 });
  }
}

// Replaces the whole class list, including with an empty one, before choosing; the empty case is
// reported by selectClassIndex.
void ClassGoodsTVC::classesArrived(std::vector<ClassItem> classes) {
  classArr_ = std::move(classes);
  classTableView_->reloadData();
  ui::ProgressHUD::dismiss();
  selectClassIndex(0);
}

// Choosing a class empties nothing itself. The refresh it starts loads the new class, and the
// generation in Load drops late replies for the old one.
void ClassGoodsTVC::selectClassIndex(int64_t index) {
  if (classArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus("暂无分类");
    return;
  }
  // Re-choosing the class already shown sends no request, and out-of-range indexes from a stale
  // tap are ignored.
  if (index < 0 || size_t(index) >= classArr_.size() || index == classIndex_) return;
  classIndex_ = index;
  // Reloaded so the highlight colour moves to the new row.
  classTableView_->reloadData();
  // Resets paging so the refresh asks for the first page. subTypesArrived treats startId() below 1
  // as that first page.
  setStartId(-1);
  beginHeaderRereshing();
}

// The chosen sort is stored even when there is no class yet, so it is already in place once
// classes arrive.
void ClassGoodsTVC::segmentedControlChangedValue(kit::SegmentedBar* control) {
  if (!control) return;
  base::logLine(selectedIndexLogLine(control->selectedSegmentIndex()));
  sort_.choose(control->selectedSegmentIndex());
  if (!classChosen()) {
    ui::ProgressHUD::showErrorWithStatus("暂无分类商品");
    return;
  }
  // Rows are cleared before the refresh, so the old order is not shown while the new page loads.
  tableArr().clear();
  beginHeaderRereshing();
}

// Called for every header refresh and load-more. It reads classIndex_ and sort_ at the moment the
// request is sent, and passes the current Load to the callback.
void ClassGoodsTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  // With no class chosen, the refresh still has to be ended, or its spinner would stay on.
  if (!classChosen()) {
    tableArr().clear();
    doneLoadingTableViewData(load);
    return;
  }
  // The reference is only read before the request goes out; the callbacks keep only self and load.
  const ClassItem& item = classArr_[size_t(classIndex_)];
  auto& client = api::APIClient::sharedClient();
  auto self = ui::shared(this);
  if (isSubTypes()) {
    // Sub-types are fetched with the chosen class's id. A tourism item has no stored class, so it
    // would send no id.
    client.getProductTypeWithTag(self, item.second ? item.second->_id : std::nullopt,
                                 [self, load](api::ListOf<model::ClassSecond> list, api::APIObjectPtr reply) {
                                   self->subTypesArrived(list, reply, load);
                                 });
  } else if (isTourism()) {
    // Merchants are paged by startId() and filtered by the class's bespeakid.
    client.getTourismSellerWithTag(self, item.bespeakid(), startId(),
                                   [self, load](api::ListOf<model::Seller> list, api::APIObjectPtr reply) {
                                     self->reloadWithTableArr(list, reply, load);
                                   });
  } else {
    // Goods are paged by startId() and sorted by sort_.sortStr, which may be empty before any
    // segment is tapped.
    client.getProductListWithTag(self, item.second ? item.second->_id : std::nullopt, startId(), 0, sort_.sortStr,
                                 [self, load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
                                   self->reloadWithTableArr(list, reply, load);
                                 });
  }
}

// Handles sub-type replies, which come unpaged. Other modes go through the inherited
// reloadWithTableArr.
void ClassGoodsTVC::subTypesArrived(const api::ListOf<model::ClassSecond>& list, const api::APIObjectPtr& reply,
                                    Load load) {
  // A reply for a class no longer shown only ends its own refresh.
  if (load.generation != currentLoad().generation) return doneLoadingTableViewData(load);
  // Sub-types come in one reply, so load-more is disabled before any branch returns.
  setLoadMoreState(ui::RefreshState::NoMoreData);
  // A failure only empties the list on the first page. Otherwise it falls through to the list
  // checks below, where a missing list also clears the rows.
  if (startId() < 1 && reply && !reply->isSuccess()) {
    tableArr().clear();
    setErrMsg(reply->infoText().value_or(kNetworkErrorText));
    return doneLoadingTableViewData(load);
  }
  if (list && !list->empty()) {
    tableArr().assign(*list);
  } else {
    setErrMsg(kNoDataText);
    tableArr().clear();  // the sub-types of the class now shown: none
  }
  doneLoadingTableViewData(load);
}

// The class pane shows one row per class. The list shows one row per pair of items, so row r holds
// items 2r and 2r+1.
int ClassGoodsTVC::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  if (&table == classTableView_.get()) {
    // With no classes, or no items below, the base class gives its own row count for the empty
    // state.
    if (classArr_.empty()) return kit::QUTVC::tableViewNumberOfRowsInSection(table, section);
    return int(classArr_.size());
  }
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(table, section);
  return rowsForTwoTiles(tableArr().size());
}

// Only filled list rows get a tile height. On a 375-wide screen: (375 - 15 - 40) / 2 + 5 = 165,
// plus 20 for the goods price line, giving 185.
double ClassGoodsTVC::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table == tableView().get() && !tableArr().empty()) {
    double w = ui::Screen::mainScreen().bounds().width();
    double height = (w - 15 - 40) / 2 + 5;
    return isSubTypes() || isTourism() ? height : height + 20;
  }
  return kit::QUTVC::tableViewHeightForRowAtIndexPath(table, indexPath);
}

ui::TableViewCellPtr ClassGoodsTVC::tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (&table == classTableView_.get()) {
    if (classArr_.empty()) return kit::QUTVC::tableViewCellForRowAtIndexPath(table, indexPath);
    // A reused class cell already holds its label; only new cells build it.
    auto cell = table.dequeueReusableCellWithIdentifier(kClassCellIdentifier);
    if (!cell) {
      cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kClassCellIdentifier);
      cell->setBackgroundColor(ui::Color::clear());
      ui::View& content = *cell->contentView();
      auto label = newUILableWithText(content, "", ui::Color::gray(), ui::Font::systemFont(12), ui::TextAlignment::Center);
      label->setNumberOfLines(2);
      label->setBackgroundColor(ui::Color::white(0.925f));
      // The tag is how the label is found again on reuse, both here and below.
      label->setTag(kClassLabelTag);
      label->makeConstraints({label->leftAnchor() == content.leftAnchor() + 5,
                              label->rightAnchor() == content.rightAnchor(), label->topAnchor() == content.topAnchor(),
                              label->bottomAnchor() == content.bottomAnchor()});
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kClassLabelTag))) {
      // The chosen class is drawn in the theme colour; every other row is reset to gray, because
      // cells are reused.
      label->setTextColor(indexPath.row == classIndex_ ? kit::kThemeColor : ui::Color::gray());
      label->setText(classArr_[size_t(indexPath.row)].name());
    }
    return cell;
  }
  // An empty list falls back to the base cell, which carries the empty-state message.
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, indexPath);
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(table.dequeueReusableCellWithIdentifier(kItemCellIdentifier));
  if (!cell) {
    cell = ui::make<GoodsTableViewCell>(ui::TableViewCellStyle::Default, kItemCellIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    // The constraints below are set only when a cell is made. This works because typeId_, and with
    // it the layout mode, is fixed for the life of the screen.
    for (auto* tile : {cell->view1.get(), cell->view2.get()}) {
      tile->priceNewLable->setTextColor(kit::kThemeColor);
      if (!isSubTypes() && !isTourism()) {
        // One price line under the name.
        auto& name = *tile->nameLable;
        tile->priceNewLable->remakeConstraints(
            {tile->priceNewLable->topAnchor() == name.bottomAnchor(), tile->priceNewLable->leftAnchor() == name.leftAnchor(),
             tile->priceNewLable->rightAnchor() == name.rightAnchor(),
             tile->priceNewLable->heightAnchor() == name.heightAnchor()});
      }
    }
  }
  // Both tiles are told their item index, which selectItemBtnView reads back. The second index may
  // lie past the end; that tile is hidden and the bounds check there ignores it.
  size_t first = size_t(indexPath.row) * 2;
  auto delegate = ui::weakAs<kit::QUItemBtnViewDelegate>(this);
  cell->view1->setDelegate(delegate);
  cell->view2->setDelegate(delegate);
  cell->view1->setIndexRow(int(first));
  cell->view2->setIndexRow(int(first + 1));
  fillTile(*cell->view1, first);
  // For an odd count the last row shows one tile. For example, with 21 items row 10 has first =
  // 20, so the second tile is hidden.
  bool second = first + 1 < tableArr().size();
  cell->view2->setHidden(!second);
  if (second) fillTile(*cell->view2, first + 1);
  return cell;
}

// Fills one tile for the current mode. Prices are hidden for sub-types and merchants and shown
// only for goods.
void ClassGoodsTVC::fillTile(GoodsItemView& tile, size_t index) {
  if (isSubTypes()) {
    auto item = tableArr().at<model::ClassSecond>(index);
    // If the item is not of the expected type, the tile is left as it is.
    if (!item) return;
    tile.priceOldLable->setHidden(true);
    tile.priceNewLable->setHidden(true);
    tile.nameLable->setText(item->g_t_name);
    tile.thumbView->setImageWithURL(APIObject_Additions::pttypeImageurl(item->type_img));
  } else if (isTourism()) {
    auto item = tableArr().at<model::Seller>(index);
    if (!item) return;
    tile.priceOldLable->setHidden(true);
    tile.priceNewLable->setHidden(true);
    tile.nameLable->setText(item->name);
    tile.thumbView->setImageWithURL(APIObject_Additions::shopImageurl(item->bimgs_url));
  } else {
    auto item = tableArr().at<model::GoodsThumb>(index);
    if (!item) return;
    tile.nameLable->setText(item->g_name);
    tile.thumbView->setImageWithURL(APIObject_Additions::goodsImageurl(item->g_img));
    tile.priceNewLable->setHidden(false);
    // Points goods show only a points line; the old price is always hidden.
    if (isPoints()) {
      tile.priceOldLable->setHidden(true);
      tile.priceNewLable->setText("积分:" + base::amountText(item->g_integral).value_or(""));
    } else {
      // The old price is hidden when it equals the current price, so a discount shows both prices.
      tile.priceOldLable->setHidden(item->g_price == item->g_yprice);
      tile.priceOldLable->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(item->g_yprice)));
      tile.priceNewLable->setText(base::yuanText(item->g_price));
    }
  }
}

void ClassGoodsTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // Rows of the goods list are not acted on here; their taps reach selectItemBtnView through the
  // tiles.
  if (&table == classTableView_.get()) selectClassIndex(indexPath.row);
}

void ClassGoodsTVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // Rejects indexes from hidden second tiles and from rows that no longer exist.
  if (view.indexRow() < 0 || size_t(view.indexRow()) >= tableArr().size()) return;
  size_t index = size_t(view.indexRow());
  ui::ViewControllerPtr next;
  const auto& registry = kit::ScreenRegistry::shared();
  if (isSubTypes()) {
    // A sub-type opens a new goods list of its own, built directly rather than through the
    // registry.
    auto list = ui::make<ShoppingTVC>();
    list->setBaseItem(tableArr().at<model::ClassSecond>(index));
    next = list;
  } else if (isTourism()) {
    std::optional<std::string> bespeakid;
    // The merchant screen gets the chosen class's bespeakid, or none if the class is gone.
    if (classChosen()) bespeakid = classArr_[size_t(classIndex_)].bespeakid();
    next = registry.sellerDetail(tableArr().at<model::Seller>(index), bespeakid);
  } else {
    next = registry.goodsDetail(tableArr().at<model::GoodsThumb>(index), typeId_);
  }
  // Nothing is pushed when the registry gives no screen or this screen is not in a navigation
  // stack.
  if (next && navigationController()) navigationController()->pushViewController(next, true);
}

}  // namespace catalogue
