/*
 * Lists food shops or group-buy merchants in pages, with filters chosen from a four-column
 * drop-down menu. The segmented control sets typeIndex_. reloadTableViewDataSource reads it,
 * together with scate_id_, sort_ and the search word, to choose the request. Each reply goes to
 * reloadWithTableArr with the load it answers. Category names come first from the store, then from
 * the server reply. A menu pick changes scate_id_ or sort_, resets the headings to the filter in
 * force, and clears and refreshes the table only when a filter actually changed. In keyword mode
 * there is no segment, menu or search button, and no categories are fetched.
 */
#include "food/food_tvc.h"

#include <algorithm>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "food/food_detail_tvc.h"
#include "food/food_search_info_tvc.h"
#include "kit/screens.h"
#include "merchant/seller_table_view_cell.h"
#include "ui/markup_label.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"

namespace food {
namespace {

// The identifiers let dequeued cells be refilled. A shop cell finds its views again by the tags
// below.
constexpr const char* kShopCellIdentifier = "FoodTableViewCell";
constexpr const char* kSellerCellIdentifier = "HotelTableViewCell";
constexpr double kRowHeight = 100;
constexpr double kInset = 13;

// These tags must be unique inside the cell's content view, because filling a reused cell looks
// each view up by its tag.
enum ShopCellTag { kPictureTag = 11, kNameTag = 12, kTelTag = 13, kAddressTag = 14 };

// The sort keys of the fourth column's entries.
const std::optional<std::string> kSortKeys[] = {std::nullopt, "renqi", "number", "maxmoney", "minmoney"};

// The picture is a square inset 13 pt on every side. In a 100 pt row it is 74 by 74, and the three
// labels to its right are each a third of its height, about 24.7 pt.
ui::TableViewCellPtr makeShopCell() {
  auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kShopCellIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  ui::View& content = *cell->contentView();
  auto picture = UIView_AutoSize::newUIImageViewWithImg(content, ui::Image::named("bj.png"));
  picture->setTag(kPictureTag);
  picture->makeConstraints({picture->leftAnchor() == content.leftAnchor() + kInset,
                            picture->topAnchor() == content.topAnchor() + kInset,
                            picture->bottomAnchor() == content.bottomAnchor() - kInset,
                            picture->widthAnchor() == picture->heightAnchor()});
  auto name = UIView_AutoSize::newUILable(content);
  name->setTag(kNameTag);
  auto tel = UIView_AutoSize::newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
  tel->setTag(kTelTag);
  auto address = UIView_AutoSize::newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
  address->setTag(kAddressTag);
  ui::Label* above = nullptr;
  // The name is pinned to the picture's top, and the phone and address labels each hang under the
  // label before them.
  for (ui::Label* label : {name.get(), tel.get(), address.get()}) {
    label->makeConstraints({label->leftAnchor() == picture->rightAnchor() + kInset,
                            label->rightAnchor() == content.rightAnchor() - kInset,
                            label->heightAnchor() == picture->heightAnchor() * (1.0 / 3),
                            above ? label->topAnchor() == above->bottomAnchor()
                                  : label->topAnchor() == picture->topAnchor()});
    above = label;
  }
  return cell;
}

}  // namespace

// Column 3's five titles line up index by index with kSortKeys. Column 1 starts with just its
// heading "分类", and category names are appended after it.
FoodTVC::FoodTVC() {
  classArr_[0] = {"全部"};
  classArr_[1] = {"分类"};
  classArr_[2] = {"热卖"};
  classArr_[3] = {"综合排序", "人气排序", "销量排序", "价格降序", "价格升序"};
}

const std::vector<std::string>& FoodTVC::classArr(int column) const {
  static const std::vector<std::string> none;
  // A column outside 0 to 3 yields an empty list, so the menu gets zero rows and empty titles for
  // it.
  return column >= 0 && column < 4 ? classArr_[column] : none;
}

void FoodTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  // The search screen sets the word before this runs. Returning here leaves segment_ and menuView_
  // null, and placeTable is never called.
  if (isKeywordMode()) return;

  auto search = ui::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Search);
  search->setTarget(this, &FoodTVC::pushToSearchInfoVC);
  navigationItem().setRightBarButtonItem(search);

  segment_ = ui::make<ui::SegmentedControl>(std::vector<std::string>{" 点餐 ", " 团购 "});
  // Index 0 matches the initial typeIndex_ of 0, the shops.
  segment_->setSelectedSegmentIndex(0);
  segment_->addTarget(this, &FoodTVC::segmentAction, ui::ControlEventValueChanged);
  navigationItem().setTitleView(segment_);

  ui::View& root = *view();
  menuView_ = ui::make<ui::DropDownMenu>(ui::Point{0, 0}, kMenuHeight);
  root.addSubview(menuView_);
  // Both are given as weak references, so the menu does not keep the screen alive.
  menuView_->setDataSource(ui::weakAs<ui::DropDownMenuDataSource>(this));
  menuView_->setDelegate(ui::weakAs<ui::DropDownMenuDelegate>(this));
  menuView_->makeConstraints({menuView_->topAnchor() == root.topAnchor(), menuView_->leftAnchor() == root.leftAnchor(),
                              menuView_->rightAnchor() == root.rightAnchor(),
                              menuView_->heightAnchor() == kMenuHeight});
  // Called after menuView_ exists, so the table starts under the 40 pt menu.
  placeTable();
}

void FoodTVC::placeTable() {
  ui::View& root = *view();
  ui::TableView& table = *tableView();
  bool menuShown = menuView_ && !menuView_->isHidden();
  // Remake drops the previous top constraint. When the group-buy tab hides the menu, the table
  // moves up 40 pt to the root's top.
  table.remakeConstraints({menuShown ? table.topAnchor() == menuView_->bottomAnchor()
                                     : table.topAnchor() == root.topAnchor(),
                           table.leftAnchor() == root.leftAnchor(), table.rightAnchor() == root.rightAnchor(),
                           table.bottomAnchor() == root.bottomAnchor()});
}

void FoodTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  // A keyword search shows the word as its title and never loads the category column.
  if (isKeywordMode()) {
    setTitle(isWillSearchFoodStr_);
    return;
  }
  // Stored names fill column 1 at once, before any reply can arrive.
  for (const auto& scate : model::Store::shared().query<model::Scate>()) {
    classArr_[1].push_back(scate->name.value_or(""));
  }
  api::APIClient::sharedClient().getScatesWithTag(
      ui::shared(this), [self = ui::shared(this)](api::ListOf<model::Scate> list, api::APIObjectPtr) {
        // An absent list is treated as empty.
        self->categoriesArrived(list.value_or(model::Models<model::Scate>{}));
      });
}

void FoodTVC::categoriesArrived(const model::Models<model::Scate>& list) {
  // Rebuilt from the reply alone. An empty or failed reply leaves only "分类" and removes the names
  // taken from the store.
  classArr_[1] = {"分类"};
  for (const auto& scate : list) classArr_[1].push_back(scate->name.value_or(""));
  // lastScates_ keeps the last list that had rows. When it is empty, picks fall back to the store.
  if (!list.empty()) lastScates_ = list;
}

void FoodTVC::pushToSearchInfoVC() {
  auto search = kit::QUTVC::initWithStyle<FoodSearchInfoTVC>(ui::TableViewStyle::Plain);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(search, true);
}

void FoodTVC::segmentAction(ui::SegmentedControl* sender) {
  // Tapping the segment that is already selected does nothing and causes no request.
  if (!sender || sender->selectedSegmentIndex() == typeIndex_) return;
  typeIndex_ = sender->selectedSegmentIndex();
  if (menuView_) {
    menuView_->closeList();
    // scate_id_ and sort_ are kept, so going back to the shops reloads them with the same filters.
    menuView_->setHidden(typeIndex_ == 1);
  }
  placeTable();
  // The refresh ends in reloadTableViewDataSource, which chooses the request by the new
  // typeIndex_.
  beginHeaderRereshing();
}

// ---------------------------------------------------------------- the menu

int FoodTVC::numberOfColumnsInMenu(ui::DropDownMenu&) { return 4; }

int FoodTVC::menuNumberOfRowsInColumn(ui::DropDownMenu&, int column) { return int(classArr(column).size()); }

std::string FoodTVC::menuTitleForRowAtIndexPath(ui::DropDownMenu&, ui::MenuIndexPath indexPath) {
  const auto& entries = classArr(indexPath.column);
  // A row outside the column gives an empty title. menuDidSelectRowAtIndexPath then matches no
  // category by it.
  if (indexPath.row < 0 || size_t(indexPath.row) >= entries.size()) return "";
  return entries[size_t(indexPath.row)];
}

void FoodTVC::menuDidSelectRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) {
  const int column = indexPath.column, row = indexPath.row;
  std::string title = menuTitleForRowAtIndexPath(menu, indexPath);
  base::logLine("column:" + std::to_string(column) + " row:" + std::to_string(row));
  base::logLine(title);
  // Saved so a pick that leaves both filters as they were ends without a request.
  auto oldCategory = scate_id_;
  auto oldSort = sort_;
  switch (column) {
    case 0:
      // "全部" clears both the category and the sort.
      scate_id_.reset();
      sort_.reset();
      break;
    case 1:
      if (row == 0) {
        scate_id_.reset();
      } else {
        // The name is matched in the last reply's rows, or in the store when no reply has had
        // rows. A name found in neither leaves scate_id_ and categoryTitle_ unchanged.
        const model::Models<model::Scate> stored =
            lastScates_.empty() ? model::Store::shared().query<model::Scate>() : lastScates_;
        for (const auto& scate : stored) {
          if (scate->name == title) {
            scate_id_ = scate->scate_id;  // the last one of that name wins
            categoryTitle_ = title;
          }
        }
      }
      break;
    case 3:
      // Row 0, "综合排序", sets no sort. For example, row 3 sets "maxmoney".
      if (row >= 0 && row < 5) sort_ = kSortKeys[row];
      break;
    default:
      break;
  }
  // Runs even when nothing changed, so a pick that had no effect cannot leave its own title in a
  // heading.
  showFilterInForce(menu);
  // Picking "人气排序" while "renqi" is already in force returns here. Any pick in column 2 also
  // returns here, since neither filter changes.
  if (scate_id_ == oldCategory && sort_ == oldSort) return;
  // The rows of the old filter are dropped and the table redrawn empty before the new first page
  // is requested.
  tableArr().clear();
  if (tableView()) tableView()->reloadData();
  beginHeaderRereshing();
}

void FoodTVC::showFilterInForce(ui::DropDownMenu& menu) {
  // "全部" clears the other columns, and a name with no stored category changes nothing: the headings
  // follow what is in force, not the entry picked last.
  const auto& categories = classArr(1);
  // Looks up the row of the name that set scate_id_. It is not found if a later reply replaced
  // column 1 without that name.
  auto named = std::find(categories.begin(), categories.end(), categoryTitle_.value_or(""));
  if (!scate_id_) {
    // With no category in force, the heading shows row 0, "分类".
    menu.selectRowAtIndexPath({1, 0});
  } else if (named != categories.end()) {
    menu.selectRowAtIndexPath({1, int(named - categories.begin())});
  }
  // sort_ is only ever reset or set from kSortKeys, so it is always found. The absent sort matches
  // index 0, "综合排序".
  auto sort = std::find(std::begin(kSortKeys), std::end(kSortKeys), sort_);
  menu.selectRowAtIndexPath({3, int(sort - std::begin(kSortKeys))});
}

// ---------------------------------------------------------------- loading

void FoodTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The load is passed back with the reply so reloadWithTableArr knows which load the reply
  // belongs to.
  auto load = currentLoad();
  auto& client = api::APIClient::sharedClient();
  if (typeIndex_ == 1) {
    // Group-buy merchants are paged from startId() and ignore the category, sort and search word.
    client.sellerWithTag(ui::shared(this), std::string(kGroupBuyType), startId(), 0,
                         [self = ui::shared(this), load](api::ListOf<model::Seller> list, api::APIObjectPtr reply) {
                           self->reloadWithTableArr(list, reply, load);
                         });
  } else {
    // The shops request carries the category, sort and search word. The tests show that an absent
    // sort is not sent at all.
    client.getShopsWithTag(ui::shared(this), scate_id_, startId(), 0, sort_, isWillSearchFoodStr_,
                           [self = ui::shared(this), load](api::ListOf<model::Shop> list, api::APIObjectPtr reply) {
                             self->reloadWithTableArr(list, reply, load);
                           });
  }
}

// ---------------------------------------------------------------- the table

double FoodTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // While there are no rows, the base class decides the height.
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return kRowHeight;
}

ui::TableViewCellPtr FoodTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  size_t index = size_t(indexPath.row);
  if (typeIndex_ == 0) {
    // If the entry at this row is not of the kind the tab expects, the cell falls through to the
    // base class's cell.
    if (auto shop = tableArr().at<model::Shop>(index)) {
      auto cell = tableView.dequeueReusableCellWithIdentifier(kShopCellIdentifier);
      // Views are looked up by tag on every fill, so a reused cell gets all four fields rewritten.
      if (!cell) cell = makeShopCell();
      ui::View& content = *cell->contentView();
      if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(content.viewWithTag(kPictureTag)))
        picture->setImageWithURL(APIObject_Additions::imageurl(shop->picture), ui::Image::named("bj.png"));
      if (auto name = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kNameTag))) name->setText(shop->name);
      if (auto tel = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kTelTag))) tel->setText(shop->telphone);
      if (auto address = std::dynamic_pointer_cast<ui::Label>(content.viewWithTag(kAddressTag)))
        address->setText(shop->address);
      return cell;
    }
  } else if (auto seller = tableArr().at<model::Seller>(index)) {
    // A dequeued cell that is not a SellerTableViewCell comes out null, and a new one is made.
    auto cell = std::dynamic_pointer_cast<merchant::SellerTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kSellerCellIdentifier));
    if (!cell) {
      cell = ui::make<merchant::SellerTableViewCell>(ui::TableViewCellStyle::Default, kSellerCellIdentifier);
      // White background, no border and no rounded corners are set once at creation; reused cells
      // keep them.
      cell->setBackgroundColor(ui::Color::whiteColor());
      cell->mainView()->setBorderWidth(0);
      cell->mainView()->setCornerRadius(0);
    }
    cell->nameLable()->setText(seller->name);
    cell->priceOldLable()->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(seller->oldprice, "元")));
    cell->priceNewLable()->setText(base::yuanText(seller->newprice, "元"));
    cell->thumbView()->setImageWithURL(APIObject_Additions::shopImageurl(seller->bimgs_url), ui::Image::named("bj.png"));
    ui::MarkupStyle thumb;
    thumb.image = ui::Image::named("tel.png");
    // The style book holds only the icon style. The number is drawn in the label's own font and
    // colour.
    cell->telLable()->setStyleBook({{"thumb", thumb}});
    // An absent or empty number shows "暂无".
    bool hasMobile = seller->mobile && !seller->mobile->empty();
    // The number comes from the server: escaped, it shows as it is and opens no tag.
    cell->telLable()->setText("<thumb> </thumb> " + (hasMobile ? ui::escapeMarkup(*seller->mobile) : std::string("暂无")));
    return cell;
  }
  return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
}

void FoodTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Deselects before any push, so the highlight does not linger when the member comes back.
  tableView.deselectRowAtIndexPath(indexPath, true);
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  size_t index = size_t(indexPath.row);
  if (typeIndex_ == 1) {
    if (auto seller = tableArr().at<model::Seller>(index)) {
      // The merchant detail screen comes from the screen registry, with the group-buy type "972".
      nav->pushViewController(kit::ScreenRegistry::shared().sellerDetail(seller, std::string(kGroupBuyType)), true);
    }
  } else if (auto shop = tableArr().at<model::Shop>(index)) {
    // A shop opens its menu screen with the shop as its base item.
    auto menu = kit::QUTVC::initWithStyle<FoodDetailTVC>(ui::TableViewStyle::Plain);
    menu->setBaseItem(shop);
    nav->pushViewController(menu, true);
  }
}

}  // namespace food
