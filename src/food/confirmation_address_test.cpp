// The address row of both confirmations, the goods' and the takeaway's, against the sandbox: the default
// address they show and order to, and how it stands on its one line.

#include <functional>
#include <memory>
#include <string>

#include "account/my_address_tvc.h"
#include "base/fields.h"
#include "food/food_order_submit_vc.h"
#include "food/food_test_fixture.h"
#include "model/mapping.h"
#include "model/store.h"
#include "shop/order_pay_type_vc.h"
#include "shop/order_submit_vc.h"
#include "shop/register.h"
#include "ui/progress_hud.h"
#include "ui/text.h"

namespace food::testing {
namespace {

class ConfirmationAddressTest : public FoodScreenTest {
 protected:
  void SetUp() override {
    FoodScreenTest::SetUp();
    shop::registerShopScreens(kit::ScreenRegistry::shared());
    signInDemo();
  }

  // One confirmation shown over two screens, its default address read unless `read` is false: the
  // goods' with a line of the member's cash cart, or the takeaway's with a dish of the food cart.
  struct Shown {
    std::shared_ptr<kit::QUScrollVC> screen;
    std::function<std::shared_ptr<model::Address>()> address;
    std::shared_ptr<ui::Label> addressLabel;
    const char* submit;
    const char* orderPath;
  };
  Shown open(bool takeaway, bool read = true) {
    Shown shown;
    if (takeaway) {
      auto row = std::make_shared<model::FoodGoods>();
      row->memberId = memberId();
      row->shopId = "3007";
      row->shopName = "文昌快餐";
      row->goods_id = "300710";
      row->name = "黄焖鸡米饭";
      row->price = 12.5;
      row->num = 1;
      model::Store::shared().insert(model::Models<model::FoodGoods>{row});
      auto screen = ui::make<FoodOrderSubmitVC>();
      screen->setFoodArr(model::Store::shared().query<model::FoodGoods>({{"shopId", "3007"}}));
      shown = {screen, [screen] { return screen->currentAddress(); }, nullptr, "确认下单并支付", "order/cate_order"};
    } else {
      auto goods = sandbox().post("/app/products_app/products", {{"typeid", "826"}, {"offset", "0"}, {"limit", "20"}});
      auto added = sandbox().post("/app/cart/inst_cart_product",
                                  {{"member_id", memberId()}, {"product_id", base::formText(goods.json["products"][0]["_id"]).value_or("")},
                                   {"num", "1"}});
      EXPECT_EQ(added.statusText(), "y") << added.body;
      auto lines = model::listFromJSON<model::Cart>(
          sandbox().post("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"]);
      auto screen = ui::make<shop::OrderSubmitVC>();
      screen->setCartArr(lines.value_or(model::Models<model::Cart>{}));
      shown = {screen, [screen] { return screen->currentAddress(); }, nullptr, "提交订单", "order/add_order"};
    }
    nav = showThemedStack({ui::make<kit::StandInVC>("购物车"), ui::make<kit::StandInVC>("结算")}, shown.screen);
    if (auto goods = std::dynamic_pointer_cast<shop::OrderSubmitVC>(shown.screen)) shown.addressLabel = goods->peopleAddressLable();
    if (auto food = std::dynamic_pointer_cast<FoodOrderSubmitVC>(shown.screen)) shown.addressLabel = food->peopleAddressLable();
    if (read) {
      EXPECT_TRUE(waitFor([&] { return shown.address() != nullptr; }));
    }
    driver().settle();
    return shown;
  }
  nlohmann::json serverDefault() {
    return sandbox().post("/app/address/default_address", {{"member_id", memberId()}}).json["address"];
  }
  // The address book the confirmation's address row opens, its list read.
  std::shared_ptr<account::MyAddressTVC> openBook(const Shown& shown) {
    if (!driver().tap(*shown.addressLabel)) return nullptr;
    driver().advance(1);
    auto book = std::dynamic_pointer_cast<account::MyAddressTVC>(ui::shared(nav->topViewController()));
    if (!book) return nullptr;
    driver().advance(0.1);
    EXPECT_TRUE(waitFor([&] { return !book->tableArr().empty() && !book->tableIsReloading(); }));
    driver().settle();
    return book;
  }
  // In the book the confirmation opened, "默认" on an address other than `oldDefault`, once the change
  // is sent: that address's id, or "" when there is none.
  std::string makeAnotherTheDefault(const Shown& shown, const std::string& oldDefault) {
    auto book = openBook(shown);
    if (!book) return "";
    auto list = book->tableArr().all<model::Address>();
    size_t other = list[0]->iD == oldDefault ? 1 : 0;
    auto cell = other < list.size() ? book->tableView()->cellForRowAtIndexPath({0, int(other)}) : nullptr;
    if (!cell) return "";
    const size_t changes = sent("address/upd_address").size();
    if (!driver().tap(*cell->contentView()->viewWithTag(account::MyAddressTVC::kDefaultTag))) return "";
    if (!waitForSent("address/upd_address", changes + 1)) return "";
    return list[other]->iD.value_or("");
  }
  // The button of an address card with that title ("默认", "删除").
  static std::shared_ptr<ui::Button> buttonTitled(ui::View& view, const std::string& title) {
    for (const auto& sub : view.subviews()) {
      auto button = std::dynamic_pointer_cast<ui::Button>(sub);
      if (button && button->currentTitle() == title) return button;
      if (auto found = buttonTitled(*sub, title)) return found;
    }
    return nullptr;
  }

  std::shared_ptr<ui::NavigationController> nav;
};

// From either confirmation's address row the member makes another address the default and comes
// straight back; the server makes the change only after the confirmation's read of the default has
// answered with the old one. Once the change is answered, the confirmation reads the default again: it
// shows the new default and orders to it.
TEST_F(ConfirmationAddressTest, ADefaultSetFromTheConfirmationIsWhatItShowsAndOrdersTo) {
  for (bool takeaway : {false, true}) {
    SCOPED_TRACE(takeaway ? "takeaway" : "goods");
    Shown shown = open(takeaway);
    const std::string oldDefault = base::formText(serverDefault()["id"]).value_or("");
    ASSERT_EQ(shown.address()->iD, oldDefault);

    auto book = openBook(shown);
    ASSERT_TRUE(book);
    auto list = book->tableArr().all<model::Address>();
    ASSERT_GE(list.size(), 2u);
    size_t other = list[0]->iD == oldDefault ? 1 : 0;
    const std::string newDefault = list[other]->iD.value_or("");
    const std::string newText = list[other]->address.value_or("");

    // The change waits at the server until released.
    sandbox().setFault({{"path", "/app/address/upd_address"}, {"kind", "delay"}, {"delayMs", 30000}, {"count", 1}});
    const size_t changes = sent("address/upd_address").size();
    const size_t reads = loggedRequests("address/default_address").size();
    auto cell = book->tableView()->cellForRowAtIndexPath({0, int(other)});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver().tap(*cell->contentView()->viewWithTag(account::MyAddressTVC::kDefaultTag)));
    ASSERT_TRUE(waitForSent("address/upd_address", changes + 1));
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_EQ(nav->topViewController(), shown.screen.get());
    ASSERT_TRUE(waitFor([&] { return loggedRequests("address/default_address").size() > reads; }));
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    driver().settle();
    ASSERT_EQ(shown.address()->iD, oldDefault) << "the read answered before the change was made";

    ASSERT_TRUE(sandbox().releaseHeld("/app/address/upd_address"));
    ASSERT_TRUE(waitFor([&] { return shown.address()->iD == newDefault; }));
    driver().settle();
    EXPECT_EQ(shown.addressLabel->text(), "地址:" + newText);
    EXPECT_EQ(base::formText(serverDefault()["id"]).value_or(""), newDefault);

    ASSERT_TRUE(driver().tapText(shown.submit));
    driver().advance(1);
    ASSERT_TRUE(dynamic_cast<shop::OrderPayTypeVC*>(nav->topViewController()));
    const size_t orders = loggedRequests(shown.orderPath).size();
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] { return loggedRequests(shown.orderPath).size() > orders; }));
    EXPECT_EQ(loggedRequests(shown.orderPath).back().value("addressid", ""), newDefault);
    ASSERT_TRUE(waitForRequests());
    driver().advance(2);
    sandbox().clearFaults();
  }
}

// From either confirmation's address row the member makes the other address the default, or deletes
// the default, and comes back; the book's change is answered, and the confirmation's read of the default
// is slow. A submit while it is out orders nothing until it has answered; then the row shows the book's
// default and the submit goes on to it; after the delete, which the server answers with its "n"
// ("暂无默认收货地址"), the row says so and the submit asks again, never ordering to the address the book
// no longer holds as its default.
TEST_F(ConfirmationAddressTest, ASubmitWaitsForTheDefaultTheBookNowHolds) {
  struct Case {
    const char* change;
    bool onDefault;  // the button of the default's card, else of the other one
  } cases[] = {{"默认", false}, {"删除", true}};
  for (const Case& c : cases) {
    for (bool takeaway : {false, true}) {
      SCOPED_TRACE(std::string(c.change) + (takeaway ? ": takeaway" : ": goods"));
      // The default the demo data starts with, or the one address a delete left, made the default again.
      if (serverDefault().empty()) {
        auto list = sandbox().post("/app/address/address_list", {{"member_id", memberId()}}).json["address"];
        ASSERT_FALSE(list.empty());
        sandbox().post("/app/address/default_address",
                       {{"member_id", memberId()}, {"id", base::formText(list[0]["id"]).value_or("")}});
      }
      Shown shown = open(takeaway);
      const std::string oldDefault = base::formText(serverDefault()["id"]).value_or("");
      ASSERT_EQ(shown.address()->iD, oldDefault);

      auto book = openBook(shown);
      ASSERT_TRUE(book);
      auto list = book->tableArr().all<model::Address>();
      size_t row = 0;
      while (row < list.size() && (list[row]->iD == oldDefault) != c.onDefault) ++row;
      ASSERT_LT(row, list.size());
      const std::string newDefault = c.onDefault ? "" : list[row]->iD.value_or("");

      auto cell = book->tableView()->cellForRowAtIndexPath({0, int(row)});
      ASSERT_TRUE(cell);
      auto button = buttonTitled(*cell->contentView(), c.change);
      ASSERT_TRUE(button);
      ASSERT_TRUE(driver().tap(*button)) << driver().lastFailure();
      ASSERT_TRUE(waitForRequests());
      driver().advance(2);
      ASSERT_EQ(serverDefault().empty(), c.onDefault) << "the change answered";

      // The confirmation's read waits at the server until released.
      sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "delay"}, {"delayMs", 30000}, {"count", 1}});
      const size_t reads = sent("address/default_address").size();
      ASSERT_TRUE(driver().tapBack());
      driver().advance(1);
      ASSERT_EQ(nav->topViewController(), shown.screen.get());
      ASSERT_TRUE(waitForSent("address/default_address", reads + 1));
      const size_t orders = loggedRequests(shown.orderPath).size();
      ASSERT_TRUE(driver().tapText(shown.submit));
      driver().advance(1);
      EXPECT_EQ(nav->topViewController(), shown.screen.get()) << "submitted while the default was read";
      if (dynamic_cast<shop::OrderPayTypeVC*>(nav->topViewController())) {
        // As a member would: pay what the screen offers, then come back.
        ASSERT_TRUE(driver().tapText("支付宝支付"));
        waitFor([&] { return loggedRequests(shown.orderPath).size() > orders; }, 5);
        driver().advance(2);
        while (nav->topViewController() != shown.screen.get() && driver().tapBack()) driver().advance(1);
      }
      EXPECT_EQ(loggedRequests(shown.orderPath).size(), orders);

      // Answered, the submit goes on with the default read: to it, or asking for one.
      ASSERT_TRUE(sandbox().releaseHeld("/app/address/default_address"));
      ASSERT_TRUE(waitForRequests());
      driver().advance(1);
      if (c.onDefault) {
        EXPECT_EQ(shown.address(), nullptr);
        EXPECT_EQ(shown.addressLabel->text(), "暂无默认收货地址，点击重试");
        EXPECT_EQ(driver().hudStatus(), "暂无默认收货地址");
        EXPECT_EQ(nav->topViewController(), shown.screen.get());
      } else {
        ASSERT_TRUE(shown.address());
        EXPECT_EQ(shown.address()->iD, newDefault);
        ASSERT_TRUE(dynamic_cast<shop::OrderPayTypeVC*>(nav->topViewController()));
        ASSERT_TRUE(driver().tapText("支付宝支付"));
        ASSERT_TRUE(waitFor([&] { return loggedRequests(shown.orderPath).size() > orders; }));
        EXPECT_EQ(loggedRequests(shown.orderPath).back().value("addressid", ""), newDefault);
      }
      auto made = loggedRequests(shown.orderPath);
      for (size_t i = orders; i < made.size(); ++i)
        EXPECT_NE(made[i].value("addressid", ""), oldDefault) << "an order to the address the book no longer holds";
      ASSERT_TRUE(waitForRequests());
      driver().advance(2);
      sandbox().clearFaults();
    }
  }
}

// From either confirmation's address row the member makes the other address the default and comes back;
// the book's change is answered, and the confirmation's read of the default then gets no whole answer:
// an HTTP 502 without a body, the server's busy "n", or a reply cut off. The default shown may no
// longer be the book's: the row says it could not be read, and a submit, made while that read was out
// or after it, reads the default again instead of ordering. Nothing is ever ordered to the address the
// book no longer holds as its default; read, the next submit orders to the new one.
TEST_F(ConfirmationAddressTest, ADefaultNotReadAfterAChangeIsNeverOrderedTo) {
  const nlohmann::json faults[] = {{{"kind", "http_no_body"}},
                                   {{"kind", "reply"}, {"reply", {{"status", "n"}, {"info", "服务器繁忙"}}}},
                                   {{"kind", "cut"}}};
  for (const auto& fault : faults) {
    for (bool takeaway : {false, true}) {
      for (bool atOnce : {true, false}) {
        SCOPED_TRACE(fault.dump() + (takeaway ? " takeaway" : " goods") + (atOnce ? " at once" : " later"));
        Shown shown = open(takeaway);
        const std::string oldDefault = base::formText(serverDefault()["id"]).value_or("");
        const std::string newDefault = makeAnotherTheDefault(shown, oldDefault);
        ASSERT_FALSE(newDefault.empty());
        ASSERT_TRUE(waitForRequests());
        driver().advance(2);
        ASSERT_EQ(base::formText(serverDefault()["id"]).value_or(""), newDefault) << "the change answered";

        // The confirmation's read meets the fault, held until released.
        nlohmann::json held = fault;
        held["path"] = "/app/address/default_address";
        held["delayMs"] = 30000;
        held["count"] = 1;
        sandbox().setFault(held);
        const size_t reads = sent("address/default_address").size(), orders = loggedRequests(shown.orderPath).size();
        ASSERT_TRUE(driver().tapBack());
        driver().advance(1);
        ASSERT_TRUE(waitForSent("address/default_address", reads + 1));
        if (atOnce) {
          ASSERT_TRUE(driver().tapText(shown.submit));
          driver().advance(1);
        }
        ASSERT_TRUE(sandbox().releaseHeld("/app/address/default_address"));
        ASSERT_TRUE(waitForRequests());
        driver().advance(1);
        if (!atOnce) {
          EXPECT_EQ(shown.address(), nullptr);
          EXPECT_TRUE(shown.addressLabel->text().value_or("").ends_with("，点击重试"))
              << shown.addressLabel->text().value_or("");
          ASSERT_TRUE(driver().tapText(shown.submit));
          ASSERT_TRUE(waitForRequests());
          driver().advance(1);
        }
        // The submit read the default again and ordered nothing.
        EXPECT_GT(sent("address/default_address").size(), reads + 1);
        EXPECT_EQ(loggedRequests(shown.orderPath).size(), orders);
        EXPECT_EQ(nav->topViewController(), shown.screen.get());
        ASSERT_TRUE(shown.address());
        EXPECT_EQ(shown.address()->iD, newDefault);

        ASSERT_TRUE(driver().tapText(shown.submit));
        driver().advance(1);
        ASSERT_TRUE(dynamic_cast<shop::OrderPayTypeVC*>(nav->topViewController()));
        ASSERT_TRUE(driver().tapText("支付宝支付"));
        ASSERT_TRUE(waitFor([&] { return loggedRequests(shown.orderPath).size() > orders; }));
        for (size_t i = orders; i < loggedRequests(shown.orderPath).size(); ++i)
          EXPECT_EQ(loggedRequests(shown.orderPath)[i].value("addressid", ""), newDefault);
        ASSERT_TRUE(waitForRequests());
        driver().advance(2);
        sandbox().clearFaults();
      }
    }
  }
}

// A submit waiting for the default address goes nowhere once the member has left the confirmation: no
// payment screen, no order and no message over the screen they went back to.
TEST_F(ConfirmationAddressTest, ASubmitWaitingForTheDefaultGoesNowhereOnceTheMemberLeft) {
  for (bool takeaway : {false, true}) {
    SCOPED_TRACE(takeaway ? "takeaway" : "goods");
    sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "delay"}, {"delayMs", 30000}, {"count", 1}});
    const size_t reads = sent("address/default_address").size();
    Shown shown = open(takeaway, false);
    const size_t orders = loggedRequests(shown.orderPath).size();
    ASSERT_TRUE(waitForSent("address/default_address", reads + 1));
    ASSERT_TRUE(driver().tapText(shown.submit));
    driver().advance(1);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_TRUE(sandbox().releaseHeld("/app/address/default_address"));
    ASSERT_TRUE(waitForRequests());
    driver().advance(2);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(driver().topTitle(), "结算");
    EXPECT_EQ(loggedRequests(shown.orderPath).size(), orders);
    EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
  }
}

// A submit waits for the default read as the confirmation comes back; before that read answers, the
// member opens the book again and makes another address the default. The waiting submit is dropped: back
// on the confirmation, the new default is read and shown, and nothing goes until the member submits.
TEST_F(ConfirmationAddressTest, ASubmitWaitingForTheDefaultIsDroppedWhenTheBookChangesOutOfSight) {
  for (bool takeaway : {false, true}) {
    SCOPED_TRACE(takeaway ? "takeaway" : "goods");
    Shown shown = open(takeaway);
    const std::string oldDefault = base::formText(serverDefault()["id"]).value_or("");
    ASSERT_TRUE(openBook(shown));
    sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "delay"}, {"delayMs", 30000}, {"count", 1}});
    const size_t reads = sent("address/default_address").size(), orders = loggedRequests(shown.orderPath).size();
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_TRUE(waitForSent("address/default_address", reads + 1));
    ASSERT_TRUE(driver().tapText(shown.submit));
    driver().advance(1);
    ASSERT_EQ(nav->topViewController(), shown.screen.get()) << "waiting for the default";

    const std::string newDefault = makeAnotherTheDefault(shown, oldDefault);
    ASSERT_FALSE(newDefault.empty());
    ASSERT_TRUE(sandbox().releaseHeld("/app/address/default_address"));
    ASSERT_TRUE(waitForRequests());
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_TRUE(waitForRequests());
    driver().advance(2);
    ASSERT_TRUE(shown.address());
    EXPECT_EQ(shown.address()->iD, newDefault);
    EXPECT_EQ(nav->topViewController(), shown.screen.get()) << "the waiting submit went nowhere";
    EXPECT_EQ(loggedRequests(shown.orderPath).size(), orders);
    sandbox().clearFaults();
  }
}

// A default address with a line break inside it shows whole on both confirmations' one address line,
// the break standing as a space, as the book's card shows it; breaks at its ends show nothing.
TEST_F(ConfirmationAddressTest, AnAddressWithALineBreakShowsWholeOnItsOneLine) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"王葫芦\n二楼", "地址:王葫芦 二楼"}, {"王葫芦\r\n二楼\n", "地址:王葫芦 二楼"}, {"\n王葫芦", "地址:王葫芦"}};
  const auto address = serverDefault();
  for (const Case& c : cases) {
    auto changed = sandbox().post("/app/address/upd_address",
                                  {{"member_id", memberId()}, {"id", base::formText(address["id"]).value_or("")},
                                   {"name", address.value("name", "")}, {"mobile", address.value("mobile", "")},
                                   {"address", c.stored}, {"default", "1"}});
    ASSERT_EQ(changed.statusText(), "y") << changed.body;
    for (bool takeaway : {false, true}) {
      SCOPED_TRACE(std::string(takeaway ? "takeaway: " : "goods: ") + c.stored);
      Shown shown = open(takeaway);
      EXPECT_EQ(shown.addressLabel->text(), c.shown);
      EXPECT_LE(ui::textMeasurer().measure(c.shown, shown.addressLabel->font()).width,
                shown.addressLabel->bounds().width())
          << "room for it all";
    }
  }
}

}  // namespace
}  // namespace food::testing
