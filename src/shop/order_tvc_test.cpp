/*
 * Drives the order list and the order detail screens against the sandbox server. The fixture
 * places unpaid orders through the server's order endpoint, opens the list on top of a plain root
 * screen, and waits until the list has finished reloading. The tests then read cells, tap rows and
 * buttons, and inject canned or broken replies. They cover an empty list, paying an unpaid order,
 * amounts that are no number, a detail that gets no answer, and a paid order's detail. The stack
 * size compared after taps is counted from that root screen.
 */
#include "shop/order_tvc.h"

#include <gtest/gtest.h>

#include <functional>

#include "ui/label.h"
#include "ui/device.h"

#include "shop/format.h"
#include "shop/goods_detail_vc.h"
#include "shop/order_detail_tvc.h"
#include "shop/order_pay_type_vc.h"
#include "shop/shop_test_support.h"

namespace shop {
namespace {

class OrderListTest : public testing::ShopScreenTest {
 protected:
  // An order of one local specialty left unpaid, as a cancelled payment leaves it.
  void unpaidOrder(int goodsIndex) {
    auto goods = goodsModelsOfType("826");
    // One piece of the chosen goods goes into the cart; the returned cart lines give the cart id
    // that the order is placed with.
    auto cart = addToCart(*goods[size_t(goodsIndex)]->_id, 1);
    auto r = server("/app/order/add_order", {{"member_id", memberId()}, {"pay_type", "3"}, {"pick_up_status", "1"},
                                             {"addressid", defaultAddressId()},
                                             {"cart_ids", cart[0]["id"].get<std::string>()}});
    // The server answers "y" in its status when the order was added; the body is printed
    // otherwise.
    ASSERT_EQ(r.statusText(), "y") << r.body;
  }
  std::shared_ptr<OrderTVC> open() {
    auto list = kit::QUTVC::initWithStyle<OrderTVC>(ui::TableViewStyle::Plain);
    // A plain root screen sits under the list, so a stack of 2 means nothing was pushed over the
    // list and a stack of 1 means the flow returned to the root.
    nav = showThemedStack({ui::make<kit::QUVC>()}, list);
    driver().advance(0.1);
    // The wait ends once the first reload is done, so tableArr holds the orders when open()
    // returns.
    EXPECT_TRUE(waitFor([&] { return !list->tableIsReloading(); }));
    driver().settle();
    return list;
  }
  void waitDetail(OrderDetailTVC& detail) {
    driver().advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !detail.tableIsReloading(); }));
    driver().settle();
  }
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(OrderListTest, WithoutOrdersTheListSaysSo) {
  open();
  EXPECT_EQ(driver().topTitle(), "我的订单");
  // Opened before signing in, the list shows the sign-in message.
  EXPECT_TRUE(driver().isTextVisible("请先登录"));
  signInDemo();
  auto list = std::dynamic_pointer_cast<OrderTVC>(nav->viewControllers().back());
  // Signing in does not reload the list by itself here, so a pull-to-refresh loads the member's
  // (empty) orders.
  driver().pullToRefresh(*list->tableView());
  ASSERT_TRUE(waitFor([&] { return !list->tableIsReloading(); }));
  driver().settle();
  EXPECT_TRUE(list->tableArr().empty());
  // Row 0 still exists as the base class's message row, though tableArr is empty.
  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  EXPECT_EQ(nav->viewControllers().size(), 2u);  // the message row opens nothing
}

TEST_F(OrderListTest, AnUnpaidOrderIsPaidFromItsDetail) {
  signInDemo();
  unpaidOrder(0);
  unpaidOrder(1);
  auto orders = this->orders()["orders"];
  // The sandbox marks the second order as paid; its id may come as a string or as a number, and a
  // number is sent as its JSON text.
  sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"order_id", orders[1]["id"].is_string() ? orders[1]["id"].get<std::string>() : orders[1]["id"].dump()}}.dump(), "application/json");

  auto list = open();
  // The list shows the orders in the server's order: row 0 is the unpaid one and row 1 the paid
  // one.
  ASSERT_EQ(list->tableArr().size(), 2u);
  auto unpaid = list->tableArr().at<model::OrderThumb>(0);
  ASSERT_EQ(unpaid->pay_status, "未付款");
  auto cell = std::dynamic_pointer_cast<OrderTableViewCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  EXPECT_EQ(cell->noLable->text(), "订单号：" + unpaid->code.value_or(""));
  EXPECT_EQ(cell->moneyLable->text(), "合计总额：" + base::centsText(*unpaid->money));
  // The unpaid status is red; the paid one keeps the cell's normal text colour.
  EXPECT_EQ(cell->payStatusLable->textColor(), ui::Color::red());
  auto paidCell = std::dynamic_pointer_cast<OrderTableViewCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  EXPECT_EQ(paidCell->payStatusLable->text(), "已付款");
  EXPECT_EQ(paidCell->payStatusLable->textColor(), ui::Color::white(0.2f));
  // The card's lines: 15 pt in on the left, the status on the time's line, whole inside the card: clear
  // of its border and as wide as its text.
  for (const auto& card : {cell, paidCell}) {
    const ui::View& box = *card->payStatusLable->superview();
    EXPECT_DOUBLE_EQ(card->noLable->frame().x(), 15);
    EXPECT_DOUBLE_EQ(card->noLable->frame().maxX(), box.bounds().width() - 15);
    // The status must end inside the card's border and be wide enough for its whole text.
    EXPECT_LE(card->payStatusLable->frame().maxX(), box.bounds().width() - box.borderWidth());
    EXPECT_LE(card->payStatusLable->intrinsicContentSize().width, card->payStatusLable->frame().width());
    EXPECT_DOUBLE_EQ(card->payStatusLable->frame().y(), card->timeLable->frame().y());
    // The status sits on the time's line, at least 10 pt right of the time text.
    EXPECT_GE(card->payStatusLable->frame().x(), card->timeLable->frame().maxX() + 10);
  }

  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  auto detail = std::dynamic_pointer_cast<OrderDetailTVC>(nav->viewControllers().back());
  ASSERT_TRUE(detail);
  waitDetail(*detail);
  EXPECT_EQ(driver().topTitle(), "订单详情");
  auto address = server("/app/address/default_address", {{"member_id", memberId()}}).json["address"];
  EXPECT_TRUE(driver().isTextVisible("收货人：" + address.value("name", "")));
  EXPECT_TRUE(driver().isTextVisible("去支付"));
  ASSERT_EQ(detail->tableArr().size(), 1u);
  EXPECT_TRUE(driver().isTextVisible("数量：1"));

  // A failed reload keeps the header.
  sandbox().setFault({{"path", "/app/order/order_detail"}, {"kind", "notjson"}, {"count", 1}});
  driver().pullToRefresh(*detail->tableView());
  ASSERT_TRUE(waitFor([&] { return !detail->tableIsReloading(); }));
  driver().settle();
  // After the failed reload the header still holds the status and recipient from the first load.
  EXPECT_EQ(detail->payStatusStr(), "未付款");
  EXPECT_TRUE(driver().isTextVisible("收货人：" + address.value("name", "")));
  driver().pullToRefresh(*detail->tableView());
  ASSERT_TRUE(waitFor([&] { return !detail->tableIsReloading(); }));
  driver().settle();

  ASSERT_TRUE(driver().tapText("去支付"));
  auto pay = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->order_id(), unpaid->iD);
  EXPECT_EQ(pay->money(), unpaid->money);
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  // Paying with Alipay goes through the fixture's auto-confirmed payments; the HUD then reports
  // success.
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  driver().advance(0.3);
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus().value_or("").starts_with("订单已支付成功"); }));
  driver().advance(0.5);
  // After paying, the flow returns to the root screen, and the server now reports the order as
  // paid.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(this->orders()["orders"][0].value("pay_status", ""), "已付款");
}

// With the servers gone the detail of a listed order says the network failed; it fills no line with
// "暂无" as if the order had no phone, recipient, address or note.
// An order whose amounts the server writes as no number ("abc") shows none in the list and the detail,
// never 0.00, and its "去支付" opens a payment screen that shows none and pays nothing.
TEST_F(OrderListTest, AmountsThatAreNoNumberShowAsNoneAndAreNotPaid) {
  signInDemo();
  const nlohmann::json unread = "abc";
  // The canned list reply has one unpaid order whose money is the string "abc".
  sandbox().setFault({{"path", "/app/order/orders"},
                      {"kind", "reply"},
                      {"reply", {{"status", "y"}, {"info", "ok"},
                                 {"orders", {{{"id", "7"}, {"code", "QH7"}, {"num", 1}, {"money", unread},
                                              {"ordertime", "2026-01-01 10:00:00"}, {"pay_status", "未付款"}}}}}}});
  sandbox().setFault({{"path", "/app/order/order_detail"},
                      {"kind", "reply"},
                      {"reply", {{"status", "y"}, {"info", "ok"}, {"pay_status", "未付款"}, {"total_price", unread},
                                 {"dispatching", {{"consignee", "李四"}}},
                                 {"orders", {{{"product_name", "龙井"}, {"number", 1}, {"price", unread}}}}}}});
  auto list = open();
  ASSERT_EQ(list->tableArr().size(), 1u);
  // The list's total line is looked for by its prefix alone, since no amount can be read.
  EXPECT_TRUE(driver().isTextVisible("合计总额："));
  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  auto detail = std::dynamic_pointer_cast<OrderDetailTVC>(nav->viewControllers().back());
  ASSERT_TRUE(detail);
  waitDetail(*detail);
  EXPECT_TRUE(driver().isTextVisible("实付款："));
  ASSERT_TRUE(driver().tapText("去支付"));
  auto pay = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
  ASSERT_TRUE(pay);
  // The payment screen shows no amount rather than zero.
  EXPECT_EQ(pay->moneyLable()->text().value_or(""), "");
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  // Choosing a payment method with no amount shows the no-amount message and sends no pay request,
  // as checked after one second.
  EXPECT_EQ(driver().hudStatus(), OrderPayTypeVC::kNoAmountText);
  driver().advance(1);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  // Removes both canned replies.
  sandbox().clearFaults();
}

TEST_F(OrderListTest, AnOrderDetailThatGotNoAnswerSaysTheNetworkFailed) {
  signInDemo();
  unpaidOrder(0);
  auto list = open();
  ASSERT_EQ(list->tableArr().size(), 1u);
  // The server stops only after the list has loaded, so only the detail request fails.
  sandbox().stop();
  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  auto detail = std::dynamic_pointer_cast<OrderDetailTVC>(nav->viewControllers().back());
  ASSERT_TRUE(detail);
  waitDetail(*detail);
  EXPECT_EQ(driver().topTitle(), "订单详情");
  EXPECT_TRUE(driver().isTextVisible("网络请示失败，请检查网络"));
  // None of the four header lines may show "暂无", and there is no pay button.
  for (const char* line : {"手机号：暂无", "收货人：暂无", "收货地址：暂无", "备注：暂无"})
    EXPECT_FALSE(driver().isTextVisible(line)) << line;
  EXPECT_FALSE(driver().isTextVisible("去支付"));
}

TEST_F(OrderListTest, APaidOrdersButtonShowsItsStatusAndARowOpensTheGoods) {
  signInDemo();
  unpaidOrder(2);
  auto order = this->orders()["orders"][0];
  std::string id = order["id"].is_string() ? order["id"].get<std::string>() : order["id"].dump();
  sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"order_id", id}}.dump(), "application/json");
  // The detail is opened straight from a thumb that carries only the order id, without the list.
  auto thumb = std::make_shared<model::OrderThumb>();
  thumb->iD = id;
  auto detail = kit::QUTVC::initWithStyle<OrderDetailTVC>(ui::TableViewStyle::Grouped);
  detail->setBaseItem(thumb);
  nav = showThemedStack({ui::make<kit::QUVC>()}, detail);
  waitDetail(*detail);
  // The "已付款" button of a paid order can be tapped but opens nothing, so the stack keeps the root
  // and the detail.
  ASSERT_TRUE(driver().tapText("已付款"));
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  // The header's lines wrap inside the screen, 10 pt from either edge, as they are measured.
  double width = ui::Screen::mainScreen().bounds().width();
  size_t headerLines = 0;
  // Walks the table's whole view tree and counts labels that start with one of the four header
  // prefixes. Each label's bounds are converted to window coordinates (nullptr) before its edges
  // are checked.
  std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
    for (const auto& sub : view.subviews()) {
      auto label = std::dynamic_pointer_cast<ui::Label>(sub);
      std::string text = label && label->text() ? *label->text() : "";
      for (const char* prefix : {"手机号：", "收货人：", "收货地址：", "备注："}) {
        if (!text.starts_with(prefix)) continue;
        ++headerLines;
        ui::Rect frame = label->convertRectToView(label->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(frame.minX(), 10) << text;
        EXPECT_DOUBLE_EQ(frame.maxX(), width - 10) << text;
      }
      walk(*sub);
    }
  };
  walk(*detail->tableView());
  // Exactly one label for each of the four header lines is expected.
  EXPECT_EQ(headerLines, 4u);

  auto line = detail->tableArr().at<model::OrderDetail>(0);
  ASSERT_TRUE(line);
  // Tapping a goods line opens that goods' detail, built from the line's product id and name, with
  // no bespeakid type.
  ASSERT_TRUE(driver().tapRow(*detail->tableView(), ui::IndexPath::forRow(0, 0)));
  auto goods = std::dynamic_pointer_cast<GoodsDetailVC>(nav->viewControllers().back());
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->baseItem()->_id, line->product_id);
  EXPECT_EQ(goods->baseItem()->g_name, line->product_name);
  EXPECT_FALSE(goods->bespeakidType());
}

}  // namespace
}  // namespace shop
