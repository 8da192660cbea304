#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/view_controller.h"

namespace kit {

using Text = std::optional<std::string>;

// The screens that one folder opens in another, and the login gate: one factory each, filled by the
// application at start-up. A factory not filled gives a titled stand-in, so every road can be walked
// before its screen exists; without a gate (a test of a folder below the login screen's) a caller with
// nobody signed in stops and nothing is pushed. Each factory makes the screen and applies the setters named by its
// arguments; the caller pushes it. Main thread only.
class ScreenRegistry {
 public:
  using Make = std::function<ui::ViewControllerPtr()>;
  using MakeWithType = std::function<ui::ViewControllerPtr(const Text& bespeakidType)>;
  using MakeGoodsDetail =
      std::function<ui::ViewControllerPtr(std::shared_ptr<model::GoodsThumb> baseItem, const Text& bespeakidType)>;
  using MakeSellerDetail =
      std::function<ui::ViewControllerPtr(std::shared_ptr<model::Seller> seller, const Text& bespeakid)>;
  using MakeFoodMenu = std::function<ui::ViewControllerPtr(std::shared_ptr<model::Shop> baseItem)>;
  using MakeClassSecond = std::function<ui::ViewControllerPtr(const Text& typeId, const Text& title)>;
  using MakeDiningWay = std::function<ui::ViewControllerPtr(model::Models<model::FoodGoods> foodArr,
                                                            const Text& shopId, const Text& shopName)>;
  // Answers true after pushing the login screen onto the caller's stack (the caller stops), false when
  // a member is signed in.
  using LoginGate = std::function<bool(ui::ViewController& caller)>;

  static ScreenRegistry& shared();
  // Every factory back to its stand-in.
  void reset();

  void setSearch(Make make) { search_ = std::move(make); }
  void setScanner(Make make) { scanner_ = std::move(make); }
  void setCart(MakeWithType make) { cart_ = std::move(make); }
  void setGoodsDetail(MakeGoodsDetail make) { goodsDetail_ = std::move(make); }
  void setSellerList(MakeWithType make) { sellerList_ = std::move(make); }
  void setSellerDetail(MakeSellerDetail make) { sellerDetail_ = std::move(make); }
  void setFuwu(Make make) { fuwu_ = std::move(make); }
  void setFoodList(Make make) { foodList_ = std::move(make); }
  void setFoodMenu(MakeFoodMenu make) { foodMenu_ = std::move(make); }
  void setOilMenu(Make make) { oilMenu_ = std::move(make); }
  void setOrderList(Make make) { orderList_ = std::move(make); }
  void setAddressList(Make make) { addressList_ = std::move(make); }
  void setDiningWay(MakeDiningWay make) { diningWay_ = std::move(make); }
  void setLoginGate(LoginGate gate) { loginGate_ = std::move(gate); }
  void setClassSecond(MakeClassSecond make) { classSecond_ = std::move(make); }
  void setClassGoods(MakeWithType make) { classGoods_ = std::move(make); }
  void setTutecan(Make make) { tutecan_ = std::move(make); }

  // SearchTVC.
  ui::ViewControllerPtr search() const;
  // GSScannerViewController.
  ui::ViewControllerPtr scanner() const;
  // MyCartTVC: "669" the points cart, "972" the local food cart, anything else (or nothing) the cash cart.
  ui::ViewControllerPtr cart(const Text& bespeakidType = std::nullopt) const;
  // GoodsDetailVC showing this goods item (shared, not copied), reached under the category type.
  ui::ViewControllerPtr goodsDetail(std::shared_ptr<model::GoodsThumb> baseItem, const Text& bespeakidType) const;
  // The same for a goods item of which only the id is known.
  ui::ViewControllerPtr goodsDetailWithId(const Text& goodsId, const Text& bespeakidType) const;
  // SellerTVC: the merchants of a reservation category.
  ui::ViewControllerPtr sellerList(const Text& bespeakidType) const;
  // SellerDetailVC of this merchant under its category.
  ui::ViewControllerPtr sellerDetail(std::shared_ptr<model::Seller> seller, const Text& bespeakid) const;
  ui::ViewControllerPtr sellerDetailWithId(const Text& sellerId, const Text& bespeakid) const;
  // FuwuVC: the reservation-services grid.
  ui::ViewControllerPtr fuwu() const;
  // FoodTVC: the food merchants.
  ui::ViewControllerPtr foodList() const;
  // FoodDetailTVC: a food shop's menu.
  ui::ViewControllerPtr foodMenu(std::shared_ptr<model::Shop> baseItem) const;
  ui::ViewControllerPtr foodMenuWithShopId(const Text& shopId) const;
  // OilTVC: the fuel-card menu.
  ui::ViewControllerPtr oilMenu() const;
  // OrderTVC: the member's orders.
  ui::ViewControllerPtr orderList() const;
  // ClassSecondVC: the second-level categories of a type, under the title.
  ui::ViewControllerPtr classSecond(const Text& typeId, const Text& title) const;
  // ClassGoodsTVC: the two-pane goods list of a type.
  ui::ViewControllerPtr classGoods(const Text& typeId) const;
  // TutecanTVC: the local specialties.
  ui::ViewControllerPtr tutecan() const;
  // MyAddressTVC: the member's delivery addresses.
  ui::ViewControllerPtr addressList() const;
  // FoodSelectTypeVC: the way of dining for the settled food-cart rows (shared, not copied).
  ui::ViewControllerPtr diningWay(model::Models<model::FoodGoods> foodArr, const Text& shopId,
                                  const Text& shopName) const;
  // LoginVC's needPushLoginVC: true (the caller stops) when nobody is signed in.
  bool needPushLoginVC(ui::ViewController& caller) const;

 private:
  Make search_, scanner_, fuwu_, foodList_, oilMenu_, orderList_, tutecan_, addressList_;
  MakeWithType cart_, sellerList_, classGoods_;
  MakeClassSecond classSecond_;
  MakeDiningWay diningWay_;
  MakeGoodsDetail goodsDetail_;
  MakeSellerDetail sellerDetail_;
  MakeFoodMenu foodMenu_;
  LoginGate loginGate_;
};

// The screen that stands in for one not built yet: its title, and "即将上线" on the base screens' grey.
class StandInVC : public QUVC {
 public:
  explicit StandInVC(std::string title) { setTitle(std::move(title)); }
  void viewDidLoad() override;

  static constexpr const char* kComingText = "即将上线";
};

// The title of a cart: "积分购物车" for "669", "确认订单" for "972", else "购物车".
std::string cartTitle(const Text& bespeakidType);

}  // namespace kit
