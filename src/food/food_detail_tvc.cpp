/*
 * Shows one shop's menu, with a header for the shop's picture, name, phone and address. Below it,
 * each category is a collapsible section of dish rows, and a bottom bar adds ticked dishes to the
 * stored cart or opens the cart. viewDidLoad fills the header from baseItem_ and requests the
 * menu; menuArrived filters the dishes and resets the sections. selectArr_ holds ticked dishes by
 * goods_id, and selectedArr_ holds collapsed sections by index as text. Stepper changes are
 * written straight into the menu's dish objects, and submitMethod reads those counts when it saves
 * cart rows to model::Store.
 */
#include "food/food_detail_tvc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "base/money.h"
#include "food/food_detail_table_view_cell.h"
#include "food/food_order_note.h"
#include "kit/failed_load.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "model/user.h"
#include "shop/format.h"
#include "shop/my_cart_tvc.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace food {
namespace {

constexpr ui::Color kBarColor = ui::Color::rgb(0.345f, 0.353f, 0.345f);
constexpr double kBarHeight = 50;
// Room for the 200-high picture, the name at y 210, the phone line at 250 and the address from 280
// to 314.
constexpr double kTableHeaderHeight = 320;

// "已选<red>n</red>份": the count in the theme colour.
ui::AttributedString countText(int count) {
  std::string head = "已选";
  std::string number = std::to_string(count);
  ui::AttributedString text(head + number + "份");
  // The offsets are std::string sizes, so the coloured run starts right after the head and covers
  // every digit of the count.
  text.addAttributes(ui::TextAttributes::ofColor(kit::kThemeColor), head.size(), number.size());
  return text;
}

// "name\n<red>price</red>元/份" in dark grey 14 pt, the price in the theme colour. The name is shown as
// it came: nothing in it is read as markup.
ui::AttributedString namePriceText(const model::FoodGoods& dish) {
  // A missing name becomes empty, and the newline still keeps the price on a line of its own.
  std::string name = dish.name.value_or("") + "\n";
  std::string price = base::centsText(base::amountCents(dish.price));
  ui::AttributedString text(name + price + "元/份",
                            ui::TextAttributes{ui::Font::systemFont(14), ui::Color::darkGray(), 0, 0});
  text.addAttributes(ui::TextAttributes::ofColor(kit::kThemeColor), name.size(), price.size());
  return text;
}

using shop::orNone;

}  // namespace

// baseItem_ is never null: it starts as an empty Shop, and menuArrived swaps it only for a
// non-null shop_info.
FoodDetailTVC::FoodDetailTVC() : baseItem_(std::make_shared<model::Shop>()) {}

void FoodDetailTVC::loadView() {
  kit::QUTVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemRightWithPopRootVC(*this);
  ui::View& root = *view();
  ui::TableView& table = *tableView();

  // The header's width is taken from the table at this point; the FlexibleWidth masks let its
  // subviews follow later width changes.
  double width = table.bounds().width();
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, kTableHeaderHeight});
  header->setBackgroundColor(ui::Color::whiteColor());
  bgImgview_ = UIView_AutoSize::newUIImageViewWithImg(*header, ui::Image::named("bj.png"));
  bgImgview_->setContentMode(ui::ContentMode::ScaleAspectFit);
  bgImgview_->setFrame({0, 0, width, 200});
  bgImgview_->setAutoresizingMask(ui::FlexibleWidth);
  nameLable_ = UIView_AutoSize::newUILableWithText(*header, std::nullopt, std::nullopt, ui::Font::systemFont(15));
  nameLable_->setNumberOfLines(0);
  nameLable_->setFrame({10, 210, width - 20, 40});
  nameLable_->setAutoresizingMask(ui::FlexibleWidth);
  telLable_ = ui::make<PhoneLineView>();
  header->addSubview(telLable_);
  telLable_->setFrame({10, 250, width - 20, 20});
  telLable_->setAutoresizingMask(ui::FlexibleWidth);
  addressLable_ = UIView_AutoSize::newUILableWithText(*header, std::nullopt, ui::Color::black(), ui::Font::systemFont(13));
  addressLable_->setNumberOfLines(0);
  addressLable_->setFrame({10, 280, width - 20, 34});
  addressLable_->setAutoresizingMask(ui::FlexibleWidth);
  table.setTableHeaderView(header);

  // The bar is pinned to the bottom at 50 points high. The cart button fills its right 100 points,
  // and the add button takes the 110 points to the left of that.
  bottomBar_ = UIView_AutoSize::newUIViewWithBgColor(root, kBarColor);
  bottomBar_->makeConstraints({bottomBar_->leftAnchor() == root.leftAnchor(),
                               bottomBar_->rightAnchor() == root.rightAnchor(),
                               bottomBar_->bottomAnchor() == root.bottomAnchor(),
                               bottomBar_->heightAnchor() == kBarHeight});
  auto cart = UIView_AutoSize::newUIButtonWithTarget(*bottomBar_, this, &FoodDetailTVC::gotoCartMethod,
                                                     std::optional<std::string>("购物车"), ui::Color::whiteColor(),
                                                     ui::Font::systemFont(15));
  cart->setImage(ui::Image::named("btn_cart.png"), ui::ControlStateNormal);
  stackImageAboveTitle(*cart, {100, kBarHeight}, 4, 29);
  cart->makeConstraints({cart->rightAnchor() == bottomBar_->rightAnchor(), cart->topAnchor() == bottomBar_->topAnchor(),
                         cart->bottomAnchor() == bottomBar_->bottomAnchor(), cart->widthAnchor() == 100});
  auto add = UIView_Custom::addBButonWithTitle(*bottomBar_, std::optional<std::string>("加入购物车"), this,
                                               &FoodDetailTVC::addToCartMethod);
  add->setCornerRadius(0);
  add->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  add->makeConstraints({add->rightAnchor() == cart->leftAnchor(), add->topAnchor() == bottomBar_->topAnchor(),
                        add->bottomAnchor() == bottomBar_->bottomAnchor(), add->widthAnchor() == 110});

  // The table ends at the bar's top, so the last rows are not hidden behind the bar.
  table.remakeConstraints({table.topAnchor() == root.topAnchor(), table.leftAnchor() == root.leftAnchor(),
                           table.rightAnchor() == root.rightAnchor(),
                           table.bottomAnchor() == bottomBar_->topAnchor()});
}

void FoodDetailTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle("美食详情");
  // This shows whatever baseItem_ already holds before the menu request replaces it.
  loadShopInfoUI();
  requestMenu();
}

void FoodDetailTVC::requestMenu() {
  // This is cleared on every request, so a tap retries only when the latest request failed.
  menuFailed_ = false;
  ui::ProgressHUD::showWithStatus("加载中...");
  api::APIClient::sharedClient().getShopsInfoWithTag(
      ui::shared(this), baseItem_->shop_id,
      [self = ui::shared(this)](std::shared_ptr<model::FoodShop> shop, api::APIObjectPtr reply) {
        self->menuArrived(shop, reply);
      });
}

void FoodDetailTVC::menuArrived(const std::shared_ptr<model::FoodShop>& shop, const api::APIObjectPtr& reply) {
  // A reply with only categories or only shop info is still used; only a reply with neither counts
  // as an error.
  bool hasCategories = shop && shop->goods && !shop->goods->empty();
  bool hasShop = shop && shop->shop_info;
  if (!hasCategories && !hasShop) {
    ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
    // A menu that never came is no empty menu: the table says so, and a tap on it asks again.
    if (reply && reply->isFailureWithoutAnswer() && tableArr().empty()) {
      menuFailed_ = true;
      setErrMsg(kit::failedLoadText(*reply));
      if (tableView()) tableView()->reloadData();
    }
    return;
  }
  // Any usable reply clears a failure message left from an earlier attempt.
  setErrMsg(std::nullopt);
  if (hasCategories) {
    for (const auto& category : *shop->goods) {
      if (!category || !category->goods) continue;
      auto& dishes = *category->goods;
      // A dish without a price to pay is not offered; a count the member could not have chosen is none.
      std::erase_if(dishes, [](const auto& dish) { return !dish || base::amountCents(dish->price).value_or(0) <= 0; });
      for (const auto& dish : dishes)
        if (dish->num < 0 || dish->num > kMaxPortions) dish->num = 0;
    }
    // Every section index is listed, so each category starts collapsed: three categories give "0",
    // "1" and "2". Ticks in selectArr_ are kept across reloads.
    tableArr().assign(*shop->goods);
    selectedArr_.clear();
    for (size_t i = 0; i < shop->goods->size(); ++i) selectedArr_.push_back(std::to_string(i));
    if (tableView()) tableView()->reloadData();
  }
  if (hasShop) {
    baseItem_ = shop->shop_info;
    loadShopInfoUI();
  }
  // The loading HUD is dismissed here only on the success path; the error path replaces it with
  // the error status instead.
  ui::ProgressHUD::dismiss();
}

void FoodDetailTVC::loadShopInfoUI() {
  // Before the view loads, the header views don't exist yet, and viewDidLoad calls this again.
  if (!isViewLoaded()) return;
  bgImgview_->setImageWithURL(APIObject_Additions::imageurl(baseItem_->picture), ui::Image::named("bj.png"));
  nameLable_->setText(orNone(baseItem_->name));
  addressLable_->setText(orNone(baseItem_->address));
  telLable_->setTelphone(baseItem_->telphone);
}

// ---------------------------------------------------------------- the table

std::shared_ptr<model::FoodCate> FoodDetailTVC::categoryAt(int section) const {
  // A negative section gives null without reaching tableArr().
  return section >= 0 ? tableArr().at<model::FoodCate>(size_t(section)) : nullptr;
}

std::shared_ptr<model::FoodGoods> FoodDetailTVC::dishAt(ui::IndexPath indexPath) const {
  auto category = categoryAt(indexPath.section);
  // Any row outside the category's dishes gives null, which the callers treat as a row that is not
  // a dish.
  if (!category || !category->goods || indexPath.row < 0 || size_t(indexPath.row) >= category->goods->size())
    return nullptr;
  return (*category->goods)[size_t(indexPath.row)];
}

bool FoodDetailTVC::isTicked(const model::FoodGoods& dish) const {
  std::string id = dish.goods_id.value_or("");
  return std::find(selectArr_.begin(), selectArr_.end(), id) != selectArr_.end();
}

bool FoodDetailTVC::isCollapsed(int section) const {
  // A section is collapsed while its index, written as text, is listed; its row count is then 0.
  return std::find(selectedArr_.begin(), selectedArr_.end(), std::to_string(section)) != selectedArr_.end();
}

int FoodDetailTVC::numberOfSectionsInTableView(ui::TableView&) {
  // An empty menu keeps one section so the base class can show its message row.
  return tableArr().empty() ? 1 : int(tableArr().size());
}

int FoodDetailTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  // With no menu, the base class supplies the rows, such as a loading or error message.
  if (tableArr().empty()) return kit::QUTVC::tableViewNumberOfRowsInSection(tableView, section);
  if (isCollapsed(section)) return 0;
  auto category = categoryAt(section);
  return category && category->goods ? int(category->goods->size()) : 0;
}

// A height of 1 all but hides the header while only a message row is shown.
double FoodDetailTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return tableArr().empty() ? 1 : 40; }

std::shared_ptr<ui::View> FoodDetailTVC::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
  auto category = categoryAt(section);
  if (!category) return nullptr;
  double width = tableView.bounds().width();
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 40});
  header->setBackgroundColor(ui::Color::whiteColor());
  auto name = UIView_AutoSize::newUILableWithText(*header, category->cate_name, std::nullopt, ui::Font::systemFont(14));
  name->setNumberOfLines(0);
  name->setFrame({28, 0, width - 30, 40});
  auto arrow = UIView_AutoSize::newUIImageViewWithImg(
      *header, ui::Image::named(isCollapsed(section) ? "jiantousou.png" : "jiantoufang.png"));
  arrow->setFrame({5, 11, 18, 18});
  // Tags are offset by the section number, so btnOpenList can get the section back. The button of
  // section 2 has tag kHeaderButtonTag + 2, which becomes the key "2".
  arrow->setTag(kHeaderArrowTag + section);
  auto button = UIView_AutoSize::newUIButton(*header);
  // The section toggles on touch-down rather than waiting for touch-up.
  button->addTarget(this, &FoodDetailTVC::btnOpenList, ui::ControlEventTouchDown);
  button->setFrame({0, 0, width, 40});
  button->setAutoresizingMask(ui::FlexibleWidth);
  button->setTag(kHeaderButtonTag + section);
  return header;
}

void FoodDetailTVC::btnOpenList(ui::Button* sender) {
  if (!sender) return;
  // Toggling the key flips between collapsed and open, and reloadData redraws the rows and the
  // arrows.
  std::string key = std::to_string(sender->tag() - kHeaderButtonTag);
  auto it = std::find(selectedArr_.begin(), selectedArr_.end(), key);
  if (it != selectedArr_.end()) {
    selectedArr_.erase(it);
  } else {
    selectedArr_.push_back(key);
  }
  if (tableView()) tableView()->reloadData();
}

double FoodDetailTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return FoodDetailTableViewCell::kHeight;
}

ui::TableViewCellPtr FoodDetailTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto dish = dishAt(indexPath);
  // A message row or an out-of-range index gets the base class's cell.
  if (!dish) return kit::QUTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto cell = std::dynamic_pointer_cast<FoodDetailTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(FoodDetailTableViewCell::kIdentifier));
  if (!cell) {
    cell = ui::make<FoodDetailTableViewCell>(ui::TableViewCellStyle::Default, FoodDetailTableViewCell::kIdentifier);
    // The stepper is set up only when a cell is new, and reused cells keep this setup: taps only,
    // counts from 1 to kMaxPortions.
    cell->stepper()->setIsEditableTextField(false);
    cell->stepper()->setMinValue(1);
    cell->stepper()->setMaxValue(kMaxPortions);
  }
  fillCell(*cell, dish);
  return cell;
}

void FoodDetailTVC::fillCell(FoodDetailTableViewCell& cell, const std::shared_ptr<model::FoodGoods>& dish) {
  cell.thumbView()->setImageWithURL(APIObject_Additions::imageurl(dish->picture), ui::Image::named("bj.png"));
  cell.nameLable()->setAttributedText(namePriceText(*dish));
  // The stepper shows the dish's count even when the dish is unticked, while the count label shows
  // 0 until it is ticked.
  cell.stepper()->setCurrentValue(float(dish->num));
  bool ticked = isTicked(*dish);
  cell.countLable()->setAttributedText(countText(ticked ? dish->num : 0));
  cell.tickView()->setImage(ui::Image::named(ticked ? "cellSelectYes.png" : "cellSelectNo.png"));
  // The callback outlives this fill in a reused cell: it holds the screen, the cell and the dish weakly.
  std::weak_ptr<FoodDetailTVC> weakSelf = ui::shared(this);
  std::weak_ptr<FoodDetailTableViewCell> weakCell = ui::shared(&cell);
  std::weak_ptr<model::FoodGoods> weakDish = dish;
  cell.stepper()->setCallBack([weakSelf, weakCell, weakDish](int32_t value) {
    auto self = weakSelf.lock();
    auto cell = weakCell.lock();
    auto dish = weakDish.lock();
    // Values below 1 are ignored. The count is stored on the menu's own dish object, which
    // submitMethod later reads. The label and tick are updated in place, so the row is not
    // reloaded.
    if (!self || !cell || !dish || value < 1) return;
    dish->num = value;
    bool ticked = self->isTicked(*dish);
    cell->countLable()->setAttributedText(countText(ticked ? value : 0));
    cell->tickView()->setImage(ui::Image::named(ticked ? "cellSelectYes.png" : "cellSelectNo.png"));
  });
}

void FoodDetailTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // When a menu failed to load, tapping the message row clears it and asks for the menu again.
  if (tableArr().empty() && menuFailed_) {
    setErrMsg(std::nullopt);
    tableView.reloadData();
    requestMenu();
    return;
  }
  auto dish = dishAt(indexPath);
  if (!dish) return;
  std::string id = dish->goods_id.value_or("");
  auto it = std::find(selectArr_.begin(), selectArr_.end(), id);
  if (it != selectArr_.end()) {
    selectArr_.erase(it);
  } else {
    // Ticking a dish whose count is 0 sets it to 1, so a ticked dish adds at least one portion.
    selectArr_.push_back(id);
    if (dish->num == 0) dish->num = 1;
  }
  // Only the tapped row is redrawn, which refreshes its tick and count label.
  tableView.reloadRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
}

// ---------------------------------------------------------------- the cart

void FoodDetailTVC::addToCartMethod(ui::Button* sender) { submitMethod(sender); }

void FoodDetailTVC::submitMethod(ui::Button*) {
  model::Models<model::FoodGoods> ticked;
  // Collapsed sections are walked too, so ticked dishes that are out of view still go into the
  // cart.
  for (const auto& category : tableArr().all<model::FoodCate>()) {
    if (!category->goods) continue;
    for (const auto& dish : *category->goods) {
      if (dish && isTicked(*dish)) ticked.push_back(dish);
    }
  }
  if (ticked.empty()) {
    ui::ProgressHUD::showInfoWithStatus(kNothingTickedText);
    return;
  }
  // The login check comes after the empty-tick check, so a guest who ticked nothing gets the info
  // message first.
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  auto member = model::User::currentUser();
  if (!member) return;
  std::string memberId = member->iD.value_or("");
  std::string shopId = baseItem_->shop_id.value_or("");

  model::Store& store = model::Store::shared();
  // Only this member's rows of this shop, matched by value, never by text put into the query.
  auto rows = store.query<model::FoodGoods>({{"memberId", memberId}, {"shopId", shopId}});
  // Each row's count as the add below would leave it: one past what can be ordered refuses the whole
  // add, in the cart's words, before anything is stored.
  std::map<std::optional<std::string>, int64_t> counts;
  // Stored counts are keyed by goods_id; try_emplace keeps the first row found for each id.
  for (const auto& row : rows) counts.try_emplace(row->goods_id, row->num);
  for (const auto& dish : ticked) {
    // A dish new to the cart starts at 0 in the map. For example, 3 stored plus 2 ticked is
    // checked as 5, and dishes sharing an id add up before the limit is checked.
    if ((counts[dish->goods_id] += dish->num) > kMaxPortions) {
      ui::ProgressHUD::showErrorWithStatus(std::string(shop::MyCartTVC::kFoodCountBoundText));
      return;
    }
  }
  // All updates and saves for this add run in one store transaction.
  store.transaction([&] {
    for (const auto& dish : ticked) {
      // These fields are set on the menu's dish itself, so the copy made below carries them too.
      dish->memberId = memberId;
      dish->shopId = shopId;
      dish->shopName = baseItem_->name;
      auto row = std::find_if(rows.begin(), rows.end(),
                              [&](const auto& stored) { return stored->goods_id == dish->goods_id; });
      if (row != rows.end()) {
        (*row)->num += dish->num;
        store.update(**row);
      } else {
        // A row of its own, so that the menu's dish keeps its count; a dish listed again later in
        // this save adds to this row.
        auto added = std::make_shared<model::FoodGoods>(*dish);
        added->rowid = 0;
        // Only a copy that saved is added to rows, so a later dish with the same id updates it
        // rather than saving again.
        if (store.save(*added)) rows.push_back(added);
      }
    }
    return true;
  });
  ui::ProgressHUD::showSuccessWithStatus(kAddedText);
}

void FoodDetailTVC::gotoCartMethod(ui::Button*) {
  // The cart also needs a logged-in member, and it is pushed only when this screen is inside a
  // navigation controller.
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  auto cart = kit::ScreenRegistry::shared().cart(std::string("972"));
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(cart, true);
}

}  // namespace food
