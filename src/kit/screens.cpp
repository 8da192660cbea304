/*
 * Implements the process-wide screen registry, in which each accessor calls the factory a feature
 * registered or, when none is set, builds a StandInVC with that screen's title. Accessors that
 * take a model first replace a null pointer with an empty model, so a factory never receives null.
 * The WithId variants build a fresh model holding only the id and hand it to them. cartTitle names
 * the cart's StandInVC, and needPushLoginVC falls back to checking for a signed-in member when no
 * gate is set.
 */
#include "kit/screens.h"

#include "model/code_tables.h"
#include "model/user.h"
#include "kit/view_factories.h"

namespace kit {
namespace {

ui::ViewControllerPtr standIn(const std::string& title) { return ui::make<StandInVC>(title); }

}  // namespace

std::string cartTitle(const Text& type) {
  // For example, cart("669") with no cart factory yields a StandInVC titled 积分购物车, while
  // std::nullopt or any other code gives 购物车.
  if (type == "669") return "积分购物车";
  if (type == "972") return "确认订单";
  return "购物车";
}

void StandInVC::viewDidLoad() {
  QUVC::viewDidLoad();
  // The note is added to the screen's own view and centred by a constraint, so it stays centred
  // whatever the view's size.
  auto note = UIView_AutoSize::newUILableWithText(*view(), std::string(kComingText), ui::Color::gray(),
                                                  ui::Font::systemFont(15), ui::TextAlignment::Center);
  note->makeConstraints({ui::pinCenter(note.get(), view().get())});
}

ScreenRegistry& ScreenRegistry::shared() {
  // A function-local static is built on the first call and is the same object on every later call,
  // so references taken from shared() stay valid across reset().
  static ScreenRegistry registry;
  return registry;
}

// Assigning a default-constructed registry empties every factory and the gate in place instead of
// replacing the object.
void ScreenRegistry::reset() { *this = ScreenRegistry(); }

ui::ViewControllerPtr ScreenRegistry::search() const { return search_ ? search_() : standIn("搜索"); }

ui::ViewControllerPtr ScreenRegistry::scanner() const { return scanner_ ? scanner_() : standIn("条形码扫描"); }

ui::ViewControllerPtr ScreenRegistry::cart(const Text& bespeakidType) const {
  return cart_ ? cart_(bespeakidType) : standIn(cartTitle(bespeakidType));
}

ui::ViewControllerPtr ScreenRegistry::goodsDetail(std::shared_ptr<model::GoodsThumb> baseItem,
                                                  const Text& bespeakidType) const {
  if (!baseItem) baseItem = std::make_shared<model::GoodsThumb>();
  // Only one branch of the conditional runs, so baseItem is moved only when a factory exists.
  return goodsDetail_ ? goodsDetail_(std::move(baseItem), bespeakidType) : standIn("商品详情");
}

ui::ViewControllerPtr ScreenRegistry::goodsDetailWithId(const Text& goodsId, const Text& bespeakidType) const {
  auto item = std::make_shared<model::GoodsThumb>();
  item->_id = goodsId;
  return goodsDetail(std::move(item), bespeakidType);
}

ui::ViewControllerPtr ScreenRegistry::sellerList(const Text& bespeakidType) const {
  if (sellerList_) return sellerList_(bespeakidType);
  // The title comes from strWithBespeakidType, which is given an empty string when no type is
  // passed.
  return standIn(AFDataDefine_Additions::strWithBespeakidType(bespeakidType.value_or("")));
}

ui::ViewControllerPtr ScreenRegistry::sellerDetail(std::shared_ptr<model::Seller> seller, const Text& bespeakid) const {
  if (!seller) seller = std::make_shared<model::Seller>();
  return sellerDetail_ ? sellerDetail_(std::move(seller), bespeakid) : standIn("商家详情");
}

ui::ViewControllerPtr ScreenRegistry::sellerDetailWithId(const Text& sellerId, const Text& bespeakid) const {
  auto seller = std::make_shared<model::Seller>();
  seller->iD = sellerId;
  return sellerDetail(std::move(seller), bespeakid);
}

ui::ViewControllerPtr ScreenRegistry::fuwu() const { return fuwu_ ? fuwu_() : standIn("预约服务"); }

ui::ViewControllerPtr ScreenRegistry::foodList() const { return foodList_ ? foodList_() : standIn("美食"); }

ui::ViewControllerPtr ScreenRegistry::foodMenu(std::shared_ptr<model::Shop> baseItem) const {
  if (!baseItem) baseItem = std::make_shared<model::Shop>();
  // Only the taken branch runs, so the read of baseItem->name never follows the move; an unnamed
  // shop gives 美食.
  return foodMenu_ ? foodMenu_(std::move(baseItem)) : standIn(baseItem->name.value_or("美食"));
}

ui::ViewControllerPtr ScreenRegistry::foodMenuWithShopId(const Text& shopId) const {
  auto shop = std::make_shared<model::Shop>();
  shop->shop_id = shopId;
  return foodMenu(std::move(shop));
}

ui::ViewControllerPtr ScreenRegistry::addressList() const {
  return addressList_ ? addressList_() : standIn("收货地址");
}

ui::ViewControllerPtr ScreenRegistry::diningWay(model::Models<model::FoodGoods> foodArr, const Text& shopId,
                                                const Text& shopName) const {
  return diningWay_ ? diningWay_(std::move(foodArr), shopId, shopName) : standIn("用餐方式");
}

ui::ViewControllerPtr ScreenRegistry::oilMenu() const { return oilMenu_ ? oilMenu_() : standIn("中国石油"); }

ui::ViewControllerPtr ScreenRegistry::orderList() const { return orderList_ ? orderList_() : standIn("我的订单"); }

ui::ViewControllerPtr ScreenRegistry::classSecond(const Text& typeId, const Text& title) const {
  if (classSecond_) return classSecond_(typeId, title);
  // With no factory, the passed title (or an empty one) names the StandInVC.
  return standIn(title.value_or(""));
}

ui::ViewControllerPtr ScreenRegistry::classGoods(const Text& typeId) const {
  if (classGoods_) return classGoods_(typeId);
  return standIn(AFDataDefine_Additions::strWithBespeakidType(typeId.value_or("")));
}

ui::ViewControllerPtr ScreenRegistry::tutecan() const { return tutecan_ ? tutecan_() : standIn("土特产"); }

bool ScreenRegistry::needPushLoginVC(ui::ViewController& caller) const {
  if (loginGate_) return loginGate_(caller);
  // Without a gate nothing is pushed: this only answers true while there is no current user, and
  // the caller stops.
  return !model::User::currentUser();
}

}  // namespace kit
