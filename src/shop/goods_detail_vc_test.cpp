/*
 * Tests the goods detail screen end to end against a sandboxed server. It covers how a detail
 * reply is folded into a goods model, how prices and the discount are shown, how a refresh or an
 * add that got no answer is reported, and how the add button goes through the login gate and the
 * chooser to the cart, the points cart or the order confirmation. The fixture's open helper shows
 * the screen on a themed stack and returns only once the loading HUD has left, so each check sees
 * a settled page. Faults set on the sandbox by request path make replies late, cut, bodiless or
 * replaced.
 */
#include "shop/goods_detail_vc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "account/login_vc.h"
#include "api/api_object.h"
#include "kit/screens.h"
#include "shop/format.h"
#include "shop/goods_num_select_view.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_submit_vc.h"
#include "shop/register.h"
#include "shop/shop_test_support.h"

namespace shop {
namespace {

// Prices become cents from either a number or its text: "5" gives 500 and 12.5 gives 1250. A
// number shop_id 3 is stored as the text "3", and "" or null clears the note and the image.
TEST(GoodsDetailReply, EveryNonEmptyValueIsTakenNumbersByTheirText) {
  model::GoodsThumb goods;
  goods.g_name = "旧名";
  goods.g_price = 900;
  goods.shop_id = "77";
  goods.g_integral = "300";
  nlohmann::json products = {{"name", "新名"},  {"price", "5"}, {"g_yprice", 12.5}, {"shop_id", 3},
                             {"note", ""},      {"img", nullptr}, {"color", "红，蓝"}, {"discount", "999"},
                             {"size", "abc"}};
  GoodsDetailVC::takeDetail(goods, products);
  EXPECT_EQ(goods.g_name, "新名");
  EXPECT_EQ(goods.g_price, 500);
  EXPECT_EQ(goods.g_yprice, 1250);
  EXPECT_EQ(goods.shop_id, "3");
  EXPECT_FALSE(goods.g_note);
  EXPECT_FALSE(goods.g_img);
  EXPECT_EQ(goods.g_color, "红，蓝");
  EXPECT_EQ(goods.g_integral, "300");  // the points, stock and sale times stay the creator's

  // A price the reply holds but that is no amount is none: neither the old figure nor zero.
  for (nlohmann::json notAPrice : {nlohmann::json("abc"), nlohmann::json("Infinity"), nlohmann::json("12.345"),
                                   nlohmann::json(-5)}) {
    goods.g_price = 500;
    goods.g_yprice = 1250;
    GoodsDetailVC::takeDetail(goods, {{"price", notAPrice}, {"g_yprice", notAPrice}});
    EXPECT_EQ(goods.g_price, std::nullopt) << notAPrice;
    EXPECT_EQ(goods.g_yprice, std::nullopt) << notAPrice;
  }
  // A number and a text both convert to cents: 338.9 becomes 33890 and "399.90" becomes 39990.
  GoodsDetailVC::takeDetail(goods, {{"price", 338.9}, {"g_yprice", "399.90"}});
  EXPECT_EQ(goods.g_price, 33890);
  EXPECT_EQ(goods.g_yprice, 39990);
}

class GoodsDetailTest : public testing::ShopScreenTest {
 protected:
  // The item and type are set before the stack is shown. The wait ends once the HUD status is no
  // longer "加载中...", whether the refresh answered or failed. Layout is then settled, so callers
  // read final frames and texts.
  std::shared_ptr<GoodsDetailVC> open(std::shared_ptr<model::GoodsThumb> goods, std::optional<std::string> type) {
    auto screen = ui::make<GoodsDetailVC>();
    screen->setBaseItem(std::move(goods));
    screen->setBespeakidType(std::move(type));
    nav = showThemedStack({ui::make<kit::QUVC>()}, screen);
    EXPECT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    driver().settle();
    return screen;
  }
  // The chooser's add button, once the overlay is up.
  void chooseAndAdd(int plusTaps) {
    // The chooser is found by its tag on the key window, not through the screen, because the
    // overlay is added to the window.
    auto overlay = std::dynamic_pointer_cast<GoodsNumSelectView>(
        driver().keyWindow()->viewWithTag(GoodsNumSelectView::kWindowTag));
    ASSERT_TRUE(overlay) << "no chooser";
    for (int i = 0; i < plusTaps; ++i) ASSERT_TRUE(driver().tap(*overlay->numField()->plusButton()));
    // When the item has colours, the last colour is tapped so that a colour is chosen.
    if (!overlay->colorArr().empty()) {
      ASSERT_TRUE(driver().tap(*overlay->colorArr().back()));
    }
    // The add button is the panel's last subview because reloadUI adds it after everything else.
    ASSERT_TRUE(driver().tap(*overlay->panel()->subviews().back()));  // "加入购物车"
  }
  std::shared_ptr<ui::NavigationController> nav;
};

// Only the id is known, so every shown field must come from the detail reply. The reply is held
// once for up to 60 s, which lets the page be checked before any answer: the price reads ￥0.00元,
// and the old price, the discount and the HUD are checked too.
TEST_F(GoodsDetailTest, OpenedByIdTheRefreshFillsThePage) {
  auto goods = goodsModelsOfType("826").at(0);
  auto byId = std::make_shared<model::GoodsThumb>();
  byId->_id = goods->_id;
  auto screen = ui::make<GoodsDetailVC>();
  screen->setBaseItem(byId);
  // Held while the page is checked before its answer.
  sandbox().setFault({{"path", "/app/products_app/product_detail"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  nav = showThemedStack({ui::make<kit::QUVC>()}, screen);
  EXPECT_EQ(screen->priceNewLable()->text(), "￥0.00元");
  EXPECT_TRUE(screen->priceOldLable()->isHidden());
  EXPECT_TRUE(screen->zheLable()->isHidden());
  EXPECT_EQ(driver().hudStatus(), "加载中...");
  ASSERT_TRUE(sandbox().releaseHeld());

  // Waiting on byId's name shows the reply is written into the very model object handed to
  // setBaseItem.
  ASSERT_TRUE(waitFor([&] { return byId->g_name.has_value(); }));
  driver().settle();
  EXPECT_EQ(driver().topTitle(), "商品详情");
  EXPECT_EQ(screen->nameLable()->text(), goods->g_name);
  EXPECT_EQ(screen->priceNewLable()->text(), base::yuanText(goods->g_price, "元"));
  EXPECT_EQ(screen->numLable()->text(), "1件");
  EXPECT_EQ(screen->addCartBtn()->titleForState(ui::ControlStateNormal), "加入购物车");
  EXPECT_FALSE(screen->cartBtn()->isHidden());
  // The discount is only checked when the old price is above the new one.
  if (goods->g_yprice > goods->g_price) {
    EXPECT_FALSE(screen->zheLable()->isHidden());
    EXPECT_TRUE(screen->zheLable()->text().value_or("").ends_with("折 "));
  }
  // The description page was loaded and measured.
  EXPECT_FALSE(screen->goodsNoteView()->html().empty());
  EXPECT_GT(screen->goodsNoteView()->frame().height(), 1);
  EXPECT_NE(driver().hudStatus(), "加载商家详情...");

  // A page without width keeps the height it has; a failed page does not leave its HUD up.
  double height = screen->goodsNoteView()->frame().height();
  // A web view that never loaded stands for a finished page without width; the measured height
  // must not change.
  auto blank = ui::make<ui::WebView>();
  screen->webViewDidFinishLoad(*blank);
  driver().settle();
  EXPECT_EQ(screen->goodsNoteView()->frame().height(), height);
  // The HUD is raised by hand so the failure path can be seen hiding it.
  ui::ProgressHUD::showWithStatus("加载商家详情...");
  screen->webViewDidFailLoadWithError(*screen->goodsNoteView(), "offline");
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Hidden);
}

// A price that is none shows none; zero shows as ￥0.00; the discount shows only when both prices are
// amounts and the old one is not 0, in tenths rounded half up.
TEST_F(GoodsDetailTest, PricesAndTheDiscountShowOnlyAsAmounts) {
  struct Case {
    base::Amount price, oldPrice;
    const char* shown;
    bool oldShown;
    const char* discount;  // nullptr: hidden
  };
  // Worked cases: 1200 over 2000 is 0.6, shown as " 6.0折 ". 33890 over 39990 is 0.8475, so the
  // tenths round to 8.5. A price of 0 gives " 0.0折 ". An old price that is none or 0 hides both
  // the old price and the discount.
  const Case cases[] = {
      {1200, 2000, "￥12.00元", true, " 6.0折 "},      {std::nullopt, 2000, "", true, nullptr},
      {0, 2000, "￥0.00元", true, " 0.0折 "},          {33890, 39990, "￥338.90元", true, " 8.5折 "},
      {1200, std::nullopt, "￥12.00元", false, nullptr}, {1200, 0, "￥12.00元", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(base::yuanText(c.price) + " / " + base::yuanText(c.oldPrice));
    auto goods = std::make_shared<model::GoodsThumb>();  // no id: the refresh is refused and changes nothing
    goods->g_name = "青禾山核桃";
    goods->g_price = c.price;
    goods->g_yprice = c.oldPrice;
    // The type "826" opens the ordinary goods page, as in the other tests here.
    auto screen = open(goods, "826");
    EXPECT_EQ(screen->priceNewLable()->text().value_or(""), c.shown);
    EXPECT_EQ(!screen->priceOldLable()->isHidden(), c.oldShown);
    if (c.oldShown) {
      EXPECT_EQ(screen->priceOldLable()->text(), base::yuanText(c.oldPrice, "元"));
    }
    EXPECT_EQ(!screen->zheLable()->isHidden(), c.discount != nullptr);
    if (c.discount) {
      EXPECT_EQ(screen->zheLable()->text(), c.discount);
    }
  }
}

// A detail reply whose prices are no number ("abc") leaves the page without a price: neither the
// list's figure nor ￥0.00, and no old price or discount.
TEST_F(GoodsDetailTest, ADetailPriceThatIsNoNumberShowsNone) {
  auto listed = goodsModelsOfType("826").at(0);
  // Without a count the replaced reply stays in force until clearFaults at the end, and open waits
  // through it.
  sandbox().setFault({{"path", "/app/products_app/product_detail"},
                      {"kind", "reply"},
                      {"reply", {{"status", "y"}, {"info", "ok"},
                                 {"products", {{"name", "怪价核桃"}, {"price", "abc"}, {"g_yprice", "abc"}}}}}});
  // The page opens with a copy of the listed goods, so the list's figures are present before the
  // reply replaces them.
  auto screen = open(std::make_shared<model::GoodsThumb>(*listed), "826");
  ASSERT_TRUE(waitFor([&] { return screen->nameLable()->text() == "怪价核桃"; }));
  driver().settle();
  EXPECT_EQ(screen->priceNewLable()->text().value_or(""), "");
  EXPECT_TRUE(screen->priceOldLable()->isHidden());
  EXPECT_TRUE(screen->zheLable()->isHidden());
  sandbox().clearFaults();
}

// A refresh that got no answer (the reply cut off, an error without a body, a status the server does
// not speak, the servers gone) is said where the description stands, from the start and for as long as
// the screen shows, over the list's picture, name and price, which stay; a tap there asks again.
TEST_F(GoodsDetailTest, ARefreshThatGotNoAnswerIsSaidAndATapAsksAgain) {
  auto listed = goodsModelsOfType("826").at(0);
  struct Case {
    nlohmann::json fault;  // null: the servers are stopped
    std::string said;
  };
  const std::string network = api::kNetworkFailureText;
  // A reply with a non-success status shows its own info text. A cut reply, a bodiless 404 and
  // stopped servers all show the shared network failure text.
  const Case cases[] = {
      {{{"kind", "cut"}}, network},
      {{{"kind", "http_no_body"}, {"httpStatus", 404}}, network},
      {{{"kind", "reply"}, {"reply", {{"status", 1}, {"info", "服务器繁忙"}}}}, "服务器繁忙"},
      {nullptr, network},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    if (c.fault.is_null()) {
      // The servers stay stopped, so this case must come last; the loop ends at 208 before the
      // retry step.
      sandbox().stop();
    } else {
      auto fault = c.fault;
      fault["path"] = "/app/products_app/product_detail";
      sandbox().setFault(fault);
    }
    auto goods = std::make_shared<model::GoodsThumb>(*listed);
    // The note is cleared so that the wait at 212 passes only once a retried refresh has filled it
    // again.
    goods->g_note.reset();
    auto screen = open(goods, "826");
    const std::string said = c.said + "，点击重试";
    // The advances add up, so the message, the list's name and the list's price must still show
    // 0.2, 0.5, 1.0 and 2.5 s after opening.
    for (double at : {0.2, 0.3, 0.5, 1.5}) {
      driver().advance(at);
      EXPECT_TRUE(driver().isTextVisible(said)) << "after " << at << " s more";
      EXPECT_TRUE(driver().isTextVisible(*listed->g_name));
      EXPECT_EQ(screen->priceNewLable()->text(), base::yuanText(listed->g_price, "元"));
    }
    if (c.fault.is_null()) break;

    sandbox().clearFaults();
    // Faults are cleared first so the tap on the message gets a normal reply and the message goes
    // away.
    ASSERT_TRUE(driver().tapText(said));
    ASSERT_TRUE(waitFor([&] { return goods->g_note.has_value(); }));
    driver().settle();
    EXPECT_FALSE(driver().isTextVisible(said));
    EXPECT_FALSE(screen->goodsNoteView()->html().empty());
  }
}

TEST_F(GoodsDetailTest, AddingPassesTheGateThenTheChooserThenOpensTheCart) {
  auto goods = goodsModelsOfType("826").at(1);
  // The gate asks LoginVC, which pushes the login screen when no member is signed in.
  kit::ScreenRegistry::shared().setLoginGate([](ui::ViewController& caller) {
    return account::LoginVC::needPushLoginVC(caller);
  });
  auto screen = open(goods, std::string("826"));
  // Tapping the chosen-options row while signed out must stop at the gate: the login screen is on
  // top and no chooser opens.
  ASSERT_TRUE(driver().tapText("已选："));
  EXPECT_EQ(driver().topTitle(), "登录用户");
  EXPECT_FALSE(driver().keyWindow()->viewWithTag(GoodsNumSelectView::kWindowTag));
  driver().tapBack();
  driver().advance(1);

  signInDemo();
  ASSERT_TRUE(driver().tapText("加入购物车"));
  // One plus tap from the floor of 1 gives a count of 2. The page's count label and the server's
  // cart line must both show it.
  chooseAndAdd(1);
  EXPECT_EQ(screen->numLable()->text(), "2件");
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }));
  driver().advance(0.5);
  EXPECT_EQ(driver().topTitle(), "购物车");
  auto cart = server("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"];
  ASSERT_EQ(cart.size(), 1u);
  EXPECT_EQ(cart[0]["num"].dump(), "2");
}

// An add that got no answer may have been made: the member is told so and offered the cart, which holds
// the one piece, instead of a second add. A late add whose answer comes once the member has opened the
// cart pushes no second cart; the cart shows what the add made.
TEST_F(GoodsDetailTest, AnAddWithoutAnAnswerOffersTheCartAndALateOnePushesNoSecondCart) {
  signInDemo();
  registerShopScreens(kit::ScreenRegistry::shared());
  auto screen = open(goodsModelsOfType("826").at(1), std::string("826"));
  // This returns the only line's num as text, or the whole cart dumped otherwise, so a wrong line
  // count shows what the cart holds.
  auto serverCount = [&] {
    auto cart = server("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"];
    return cart.size() == 1 ? cart[0]["num"].dump() : cart.dump();
  };
  // Cutting the reply once lets the add reach the server while the app gets no answer. That is why
  // the server count below is 1 and the screen stays on top with the popup.
  sandbox().setFault({{"path", "/app/cart/inst_cart_product"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("加入购物车"));
  chooseAndAdd(0);
  ASSERT_TRUE(waitForPopup(GoodsDetailVC::kAddMayHaveHappenedText));
  EXPECT_EQ(nav->topViewController(), screen.get());
  ASSERT_TRUE(driver().tapPopupButton("购物车"));
  driver().advance(1);
  auto cart = std::dynamic_pointer_cast<MyCartTVC>(nav->viewControllers().back());
  ASSERT_TRUE(cart);
  ASSERT_TRUE(waitFor([&] { return cart->tableArr().size() == 1; }));
  EXPECT_EQ(cart->tableArr().at<model::Cart>(0)->num, 1);
  EXPECT_EQ(serverCount(), "1");
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);

  // The second add answers 3 s late. waitForSent counts both adds sent so far, and the cart is
  // opened before this one is answered.
  sandbox().setFault({{"path", "/app/cart/inst_cart_product"}, {"kind", "late"}, {"delayMs", 3000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("加入购物车"));
  chooseAndAdd(0);
  ASSERT_TRUE(waitForSent("cart/inst_cart_product", 2));
  ASSERT_TRUE(driver().tap(*screen->cartBtn()));
  driver().advance(1);
  cart = std::dynamic_pointer_cast<MyCartTVC>(nav->viewControllers().back());
  ASSERT_TRUE(cart);
  // The cart line must reach 2 once the late answer lands. The stack stays at the root, the detail
  // and one cart, with no success HUD.
  ASSERT_TRUE(waitFor([&] {
    auto line = cart->tableArr().at<model::Cart>(0);
    return line && line->num == 2;
  })) << "the cart shows the late add";
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 3u) << "no second cart";
  EXPECT_EQ(nav->topViewController(), cart.get());
  EXPECT_NE(ui::ProgressHUD::status(), "已加入购物车");
  EXPECT_EQ(serverCount(), "2");
}

// Goods listed under "6691" are opened with type "669": the price shows "积分：" and the integral,
// and the add lands in the cart list asked with type 2.
TEST_F(GoodsDetailTest, PointsGoodsShowPointsAndGoToThePointsCart) {
  signInDemo();
  auto goods = goodsModelsOfType("6691");
  ASSERT_FALSE(goods.empty());
  auto screen = open(goods[0], std::string("669"));
  EXPECT_EQ(screen->priceNewLable()->text(), "积分：" + goods[0]->g_integral.value_or(""));
  EXPECT_TRUE(screen->priceOldLable()->isHidden());
  ASSERT_TRUE(driver().tapText("加入购物车"));
  chooseAndAdd(0);
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }));
  driver().advance(0.5);
  EXPECT_EQ(driver().topTitle(), "积分购物车");
  EXPECT_EQ(server("/app/cart/cart_list", {{"member_id", memberId()}, {"type", "2"}}).json["cart"].size(), 1u);
}

// One goods item is picked for each state text of strWithTimeShow. The loop keeps the first of
// each, and the assert needs all four in the list.
TEST_F(GoodsDetailTest, FlashSaleWindowAndStockAreCheckedAndABuyGoesToConfirmation) {
  signInDemo();
  auto list = goodsModelsOfType("824");
  std::shared_ptr<model::GoodsThumb> open_, early, late, soldOut;
  for (const auto& g : list) {
    std::string state = g->strWithTimeShow();
    if (state == "马上抢" && !open_) open_ = g;
    else if (state == "已结束" && !late) late = g;
    else if (state == "已抢光" && !soldOut) soldOut = g;
    else if (state.ends_with("开抢") && !early) early = g;
  }
  ASSERT_TRUE(open_ && early && late && soldOut);

  // Each closed state must refuse the buy with its own HUD text and open no chooser.
  for (auto [g, text] : {std::pair{early, "未开始"}, {late, "已结束"}, {soldOut, "已抢光"}}) {
    auto page = open(g, std::string("824"));
    ASSERT_TRUE(driver().tap(*page->addCartBtn()));
    EXPECT_EQ(driver().hudStatus(), text);
    EXPECT_FALSE(driver().keyWindow()->viewWithTag(GoodsNumSelectView::kWindowTag));
  }

  int stock = open_->g_num;
  auto screen = open(open_, std::string("824"));
  EXPECT_EQ(screen->addCartBtn()->titleForState(ui::ControlStateNormal), "马上抢");
  EXPECT_TRUE(screen->cartBtn()->isHidden());
  ASSERT_TRUE(driver().tap(*screen->addCartBtn()));
  // One plus tap buys 2, so the local stock must drop by 2. The stack must then end at an order
  // confirmation with one line of 2, no gift and type "824".
  chooseAndAdd(1);
  ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 3; }));
  EXPECT_EQ(open_->g_num, stock - 2);
  auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  ASSERT_TRUE(submit);
  ASSERT_EQ(submit->cartArr().size(), 1u);
  EXPECT_EQ(submit->cartArr()[0]->iD, open_->_id);
  EXPECT_EQ(submit->cartArr()[0]->num, 2);
  EXPECT_FALSE(submit->cartArr()[0]->gift_id);
  EXPECT_EQ(submit->bespeakidType(), "824");
}

}  // namespace
}  // namespace shop
