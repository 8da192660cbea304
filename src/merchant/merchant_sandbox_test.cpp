// The merchant and reservation roads against the sandbox's demo district, over real HTTP.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/money.h"
#include "kit/testing/screen_fixture.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "merchant/fuwu_detail_vc.h"
#include "catalogue/goods_item_view.h"
#include "merchant/fuwu_tvc.h"
#include "merchant/fuwu_vc.h"
#include "merchant/register.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_tvc.h"
#include "merchant/seller_yuding_vc.h"
#include "merchant/shop_combo_view.h"
#include "shop/order_pay_type_vc.h"
#include "sandbox/test_support.h"
#include "ui/progress_hud.h"

namespace merchant {
namespace {

// A sent field as its text (numbers are sent as their decimal text).
std::string field(const kit::testing::SentRequest& request, const std::string& name) {
  auto it = request.fields.find(name);
  if (it == request.fields.end()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

class MerchantRoadTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override {
    sandbox();
    registerMerchantScreens(kit::ScreenRegistry::shared());
  }

  template <class T>
  std::shared_ptr<T> top() {
    driver().advance(1);
    return std::dynamic_pointer_cast<T>(ui::shared(driver().topViewController()));
  }
  void settleRequests() {
    ASSERT_TRUE(waitForRequests());
    driver().settle();
  }
  void showStyled(ui::ViewControllerPtr screen) { showThemedStack({}, std::move(screen)); }
  std::shared_ptr<SellerTVC> openList(const std::string& type) {
    auto list = ui::make<SellerTVC>();
    list->setBespeakidType(type);
    showStyled(list);
    driver().advance(0.1);
    settleRequests();
    return list;
  }
  // On merchant detail: waits for its replies and chooses the first set menu.
  void chooseFirstSetMenu(SellerDetailVC& detail) {
    settleRequests();
    driver().advance(0.5);
    ASSERT_FALSE(detail.comboArr().empty());
    auto row = std::dynamic_pointer_cast<ShopComboView>(detail.comboView()->subviews().front());
    ASSERT_TRUE(row);
    ASSERT_TRUE(driver().tap(*row)) << driver().lastFailure();
    ASSERT_EQ(detail.selectIndex(), 0);
  }
  void type(const std::shared_ptr<kit::QUTextField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver().typeText(*field, text)) << driver().lastFailure();
  }
  void fillForm(SellerYudingVC& form) {
    driver().scroll(*form.tableView(), -2000);
    type(form.numField(), "2");
    type(form.nameField(), "王五");
    type(form.telField(), kDemoMobile);
    ASSERT_TRUE(driver().tap(*form.sexField())) << driver().lastFailure();
    ASSERT_TRUE(driver().tapText("完成"));
  }
  // The booking form of the first hotel's first set menu, filled for 2 (`price`: the set menu's).
  std::shared_ptr<SellerYudingVC> hotelBookingFilled(base::Amount& price) {
    auto list = openList("960");
    EXPECT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
    auto detail = top<SellerDetailVC>();
    if (!detail) return nullptr;
    chooseFirstSetMenu(*detail);
    if (detail->comboArr().empty()) return nullptr;
    price = base::amountCents(detail->comboArr().front()->price.value_or(""));
    EXPECT_TRUE(driver().tapText("预约"));
    auto form = top<SellerYudingVC>();
    if (form) fillForm(*form);
    return form;
  }
  // The cinema 越界影院's booking form of its first set menu, filled for 2 tickets.
  std::shared_ptr<SellerYudingVC> cinemaFormFilled() {
    auto list = openList("969");
    auto sellers = list->tableArr().all<model::Seller>();
    auto named = std::find_if(sellers.begin(), sellers.end(), [](const auto& s) { return s->name == "越界影院"; });
    if (named == sellers.end()) return nullptr;
    EXPECT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(int(named - sellers.begin()), 0)));
    auto detail = top<SellerDetailVC>();
    if (!detail) return nullptr;
    EXPECT_EQ(detail->bespeakid(), "957");
    chooseFirstSetMenu(*detail);
    if (detail->comboArr().empty() || !driver().tapText("预约")) return nullptr;
    auto form = top<SellerYudingVC>();
    if (form) fillForm(*form);
    return form;
  }
  void submit(SellerYudingVC& form) {
    driver().scroll(*form.tableView(), 2000);
    ASSERT_TRUE(driver().tapText("确定预约并支付")) << driver().lastFailure();
  }
  // Chooses the method on the payment screen and cancels on the provider's sheet.
  void cancel(const std::string& method) {
    ASSERT_TRUE(driver().tapText(method)) << driver().lastFailure();
    settleRequests();
    driver().advance(0.3);
    ASSERT_TRUE(driver().tapPopupButton("取消")) << driver().hudStatus().value_or("");
    settleRequests();
  }
  // Chooses the method on the payment screen and confirms on the provider's sheet.
  void pay(const std::string& method) {
    ASSERT_TRUE(driver().tapText(method)) << driver().lastFailure();
    settleRequests();
    driver().advance(0.3);
    ASSERT_TRUE(driver().tapPopupButton("确认支付")) << driver().lastFailure() << " / " << driver().hudStatus().value_or("");
    settleRequests();
    // The payment app's own result page, until the member is done with it.
    ASSERT_TRUE(waitFor([&] { return driver().isTextVisible("支付成功"); }));
    ASSERT_TRUE(driver().tapPopupButton("完成")) << driver().lastFailure();
  }
};

TEST_F(MerchantRoadTest, EachMerchantListPagesAndOpensItsDetail) {
  struct Case {
    std::string type, title;
    size_t total;
  };
  for (const auto& c : std::vector<Case>{{"960", "酒店", 22}, {"961", "休闲娱乐", 25}, {"968", "儿童娱乐", 0},
                                         {"969", "电影票", 0}}) {
    auto list = openList(c.type);
    EXPECT_EQ(list->title(), c.title);
    ASSERT_FALSE(list->tableArr().empty()) << c.type;
    EXPECT_EQ(field(sent("bespeaks/seller").back(), "bespeakid"), c.type);
    if (c.total > 20) {
      EXPECT_EQ(list->tableArr().size(), 20u);
      driver().pullUpToLoadMore(*list->tableView());
      settleRequests();
      EXPECT_EQ(list->tableArr().size(), c.total) << c.type;
    }
    auto first = list->tableArr().at<model::Seller>(0);
    ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0))) << driver().lastFailure();
    auto detail = top<SellerDetailVC>();
    ASSERT_TRUE(detail) << c.type;
    settleRequests();
    EXPECT_EQ(detail->seller()->iD, first->iD);
    EXPECT_TRUE(driver().isTextVisible(first->name.value_or("?"))) << c.type;
    auto asked = sent("bespeaks/set_meal");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(field(asked.back(), "shopid"), first->iD.value_or(""));
  }
}

TEST_F(MerchantRoadTest, AHotelSetMenuIsBookedAndPaidThroughAlipay) {
  signInDemo();
  useSandboxPayments();
  auto list = openList("960");
  auto hotel = list->tableArr().at<model::Seller>(0);
  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  auto detail = top<SellerDetailVC>();
  ASSERT_TRUE(detail);
  chooseFirstSetMenu(*detail);
  auto combo = detail->comboArr().front();
  ASSERT_TRUE(driver().tapText("预约"));
  auto form = top<SellerYudingVC>();
  ASSERT_TRUE(form);
  fillForm(*form);
  // The fixed rows cannot be typed in, yet keep their colours: the set menu in the field's own black,
  // the amount in red.
  struct Row {
    int row;
    std::string text;
    ui::Color color;
  };
  for (const auto& r : std::vector<Row>{{2, combo->name.value_or("?"), ui::Color::black()},
                                        {7, base::yuanText(form->amount(), "元"), ui::Color::red()}}) {
    auto cell = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(r.row, 0));
    ASSERT_TRUE(cell) << r.row;
    auto input = std::dynamic_pointer_cast<ui::TextField>(cell->contentView()->viewWithTag(SellerYudingVC::kFieldTag));
    ASSERT_TRUE(input) << r.row;
    EXPECT_FALSE(input->isEnabled()) << r.row;
    EXPECT_EQ(input->textLabel()->text(), r.text) << r.row;
    EXPECT_EQ(input->textLabel()->textColor(), r.color) << r.row;
    EXPECT_TRUE(driver().isVisible(*input->textLabel())) << r.row;
  }
  submit(*form);
  settleRequests();
  auto pay = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(pay) << driver().hudStatus().value_or("");

  auto booked = sent("bespeaks/bespeaks_from");
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_EQ(field(booked[0], "bespeakid"), combo->iD.value_or(""));
  EXPECT_EQ(field(booked[0], "number"), "2");
  EXPECT_EQ(field(booked[0], "money"), combo->price.value_or(""));
  EXPECT_EQ(pay->money(), base::amountTimes(base::amountCents(*combo->price), 2));

  this->pay("支付宝支付");
  auto orders = sent("bespeaks/buy_bespeak");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(field(orders[0], "pay_type"), "3");
  EXPECT_EQ(field(orders[0], "bespeakid"), pay->itemYuyue()->bespeakid.value_or("?"));
  EXPECT_TRUE(driver().isTextVisible("订单已支付成功！可在\"我的订单\"里面查看实时进度"));
  driver().advance(1);
  EXPECT_EQ(driver().topViewController(), list.get()) << "payment, form and detail leave together";
  EXPECT_EQ(field(booked[0], "shopid"), hotel->shop_id.value_or(hotel->iD.value_or("?")));
}

TEST_F(MerchantRoadTest, ACinemaTicketGoesToPaymentWithoutARegistration) {
  signInDemo();
  useSandboxPayments();
  auto form = cinemaFormFilled();
  ASSERT_TRUE(form);
  auto combo = form->sellerCombo();
  ASSERT_TRUE(combo);
  EXPECT_TRUE(driver().isTextVisible("预订票数:"));
  submit(*form);
  auto pay = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(pay);
  EXPECT_TRUE(sent("bespeaks/bespeaks_from").empty());
  this->pay("支付宝支付");
  EXPECT_TRUE(driver().isTextVisible("订单已支付成功！可在\"我的订单\"里面查看实时进度"));
  auto orders = sent("order/moves_order");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(field(orders[0], "product_id"), combo->iD.value_or("?"));
  EXPECT_EQ(field(orders[0], "number"), "2");
  EXPECT_EQ(field(orders[0], "pay_type"), "3");
}

// Two taps a second apart while the server is slow to register the booking send one registration and
// open one payment. When the reply to a registration broke off after the server took it, the booking
// may exist: the form says so at once, and a later tap registers none.
TEST_F(MerchantRoadTest, ABookingIsRegisteredOnceWhateverTheNetworkDoes) {
  signInDemo();
  auto list = openList("960");
  ASSERT_TRUE(driver().tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  auto detail = top<SellerDetailVC>();
  ASSERT_TRUE(detail);
  chooseFirstSetMenu(*detail);
  for (const char* fault : {"delay", "cut"}) {
    ASSERT_TRUE(driver().tapText("预约"));
    auto form = top<SellerYudingVC>();
    ASSERT_TRUE(form) << fault;
    fillForm(*form);
    size_t before = sent("bespeaks/bespeaks_from").size();
    // The slow registration is held until the second tap is made.
    const bool held = std::string(fault) == "delay";
    sandbox().setFault(
        {{"path", "/app/bespeaks/bespeaks_from"}, {"kind", fault}, {"delayMs", held ? 60000 : 2500}, {"count", 1}});
    submit(*form);
    if (!held) {
      ASSERT_TRUE(waitForHud(shop::kReservationMayExistText)) << driver().hudStatus().value_or("");
    }
    driver().advance(1);
    submit(*form);
    if (held) {
      ASSERT_TRUE(sandbox().releaseHeld());
    }
    settleRequests();
    EXPECT_EQ(sent("bespeaks/bespeaks_from").size(), before + 1) << fault;
    if (std::string(fault) == "delay") {
      auto pay = top<shop::OrderPayTypeVC>();
      EXPECT_TRUE(pay) << driver().hudStatus().value_or("");
      ASSERT_TRUE(driver().tapBack());
    } else {
      EXPECT_EQ(driver().hudStatus(), shop::kReservationMayExistText);
      EXPECT_EQ(top<SellerYudingVC>(), form);
    }
    driver().advance(1);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_EQ(top<SellerDetailVC>(), detail);
  }
}

// A booking changed on its form after it was registered and its order made (WeChat cancelled): another
// count and another name are registered anew, and the payment screen shows and pays that booking at its
// own amount. The first booking's order waits unpaid; nothing is paid for what the form no longer shows.
TEST_F(MerchantRoadTest, ABookingChangedAfterItsRegistrationPaysWhatTheFormShows) {
  signInDemo();
  useSandboxPayments();
  base::Amount price;
  auto form = hotelBookingFilled(price);
  ASSERT_TRUE(form);
  submit(*form);
  settleRequests();
  auto first = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(first) << driver().hudStatus().value_or("");
  cancel("微信支付");
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);

  driver().scroll(*form->tableView(), -2000);
  type(form->numField(), "3");  // 23
  type(form->nameField(), "六");
  submit(*form);
  settleRequests();
  auto second = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(second && second != first) << driver().hudStatus().value_or("");
  EXPECT_EQ(second->money(), base::amountTimes(price, 23));
  EXPECT_TRUE(driver().isTextVisible(base::yuanText(base::amountTimes(price, 23))));
  pay("支付宝支付");

  auto booked = sent("bespeaks/bespeaks_from");
  ASSERT_EQ(booked.size(), 2u);
  EXPECT_EQ(field(booked[1], "number"), "23");
  EXPECT_EQ(field(booked[1], "name"), "王五六");
  auto orders = sent("bespeaks/buy_bespeak");
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(field(orders[1], "bespeakid"), second->itemYuyue()->bespeakid.value_or("?"));
  EXPECT_NE(field(orders[0], "bespeakid"), field(orders[1], "bespeakid"));
  std::vector<std::pair<int, int64_t>> bookings;  // (paid, cents)
  for (const auto& order : sandbox().get("/__sandbox/orders").json)
    if (order["kind"] == "booking") bookings.emplace_back(order["paid"].get<int>(), order["cents"].get<int64_t>());
  EXPECT_EQ(bookings, (std::vector<std::pair<int, int64_t>>{{0, *base::amountTimes(price, 2)},
                                                            {1, *base::amountTimes(price, 23)}}));
}

// A hotel booking of 2 is submitted and its registration held; meanwhile the member books 23 and submits
// again. The answer for 2 opens no payment over the form that shows 23: the submit kept meanwhile
// registers 23, whose payment shows and pays their amount.
TEST_F(MerchantRoadTest, ABookingChangedWhileItIsRegisteredPaysWhatTheFormShows) {
  signInDemo();
  useSandboxPayments();
  base::Amount price;
  auto form = hotelBookingFilled(price);
  ASSERT_TRUE(form);
  sandbox().setFault({{"path", "/app/bespeaks/bespeaks_from"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  submit(*form);
  ASSERT_TRUE(waitForSent("bespeaks/bespeaks_from", 1));
  driver().scroll(*form->tableView(), -2000);
  type(form->numField(), "3");  // 23
  submit(*form);
  EXPECT_EQ(driver().hudStatus(), "预订中...");
  ASSERT_TRUE(sandbox().releaseHeld());
  settleRequests();
  auto payment = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(payment) << driver().hudStatus().value_or("");
  EXPECT_EQ(payment->money(), base::amountTimes(price, 23));
  EXPECT_TRUE(driver().isTextVisible(base::yuanText(base::amountTimes(price, 23))));
  pay("支付宝支付");

  auto booked = sent("bespeaks/bespeaks_from");
  ASSERT_EQ(booked.size(), 2u);
  EXPECT_EQ(field(booked[0], "number"), "2");
  EXPECT_EQ(field(booked[1], "number"), "23");
  std::vector<std::pair<int, int64_t>> bookings;  // (paid, cents)
  for (const auto& order : sandbox().get("/__sandbox/orders").json)
    if (order["kind"] == "booking") bookings.emplace_back(order["paid"].get<int>(), order["cents"].get<int64_t>());
  EXPECT_EQ(bookings, (std::vector<std::pair<int, int64_t>>{{1, *base::amountTimes(price, 23)}}));
}

// One confirmation is one purchase. A booking of 2 whose order went to WeChat and was cancelled, then 23
// paid through WeChat, then 2 again and submitted: the paid booking is read and said paid, and no
// registration, order or payment goes for the first one. Cinema tickets, which make a new order each
// time, the same: back to 2 tickets after 3 were paid, Alipay pays nothing. And a booking paid through
// WeChat and changed to 23 registers nothing. One paid order each.
TEST_F(MerchantRoadTest, BackToTheFirstFormAfterAChangedOneWasPaidNothingMoreIsPaid) {
  signInDemo();
  useSandboxPayments();
  struct Case {
    const char* name;
    bool cinema, cancelledFirst;
  } cases[] = {{"booking", false, true}, {"cinema", true, true}, {"booking paid, then changed", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* kind = c.cinema ? "cinema" : "booking";
    auto ordersOfKind = [&] {
      std::vector<nlohmann::json> out;
      for (const auto& order : sandbox().get("/__sandbox/orders").json)
        if (order["kind"] == kind) out.push_back(order);
      return out;
    };
    size_t before = ordersOfKind().size(), registrations = sent("bespeaks/bespeaks_from").size(),
           alipay = sent("pay/alipay").size();
    std::shared_ptr<SellerYudingVC> form;
    if (c.cinema) {
      form = cinemaFormFilled();
      ASSERT_TRUE(form);
    } else {
      base::Amount price;
      form = hotelBookingFilled(price);
      ASSERT_TRUE(form);
    }
    // Submitted, and its payment screen's WeChat payment confirmed or cancelled on WeChat's page.
    auto submitWithWeChat = [&](bool confirms) {
      submit(*form);
      settleRequests();
      ASSERT_TRUE(top<shop::OrderPayTypeVC>()) << driver().hudStatus().value_or("");
      if (confirms) {
        pay("微信支付");
      } else {
        cancel("微信支付");
      }
      ASSERT_TRUE(driver().tapBack());
      driver().advance(1);
      driver().scroll(*form->tableView(), -2000);
    };
    auto count = [&](const char* text) {
      ASSERT_TRUE(driver().typeText(*form->numField(), ""));
      ASSERT_TRUE(driver().clearText());
      ASSERT_TRUE(driver().typeText(text));
    };
    if (c.cancelledFirst) {
      submitWithWeChat(false);
      count(c.cinema ? "3" : "23");
      submitWithWeChat(true);
      count("2");
    } else {
      submitWithWeChat(true);
      count("23");
    }
    submit(*form);
    if (c.cinema) {
      settleRequests();
      ASSERT_TRUE(top<shop::OrderPayTypeVC>()) << driver().hudStatus().value_or("");
      ASSERT_TRUE(driver().tapText("支付宝支付"));
    }
    EXPECT_TRUE(waitForPopup(shop::kFirstOrderPaidText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    settleRequests();
    driver().advance(1);
    EXPECT_EQ(sent("pay/alipay").size(), alipay);
    if (!c.cinema) {
      EXPECT_EQ(sent("bespeaks/bespeaks_from").size(), registrations + (c.cancelledFirst ? 2 : 1));
    }
    auto orders = ordersOfKind();
    ASSERT_EQ(orders.size(), before + (c.cancelledFirst ? 2 : 1));
    int paid = 0;
    for (size_t i = before; i < orders.size(); ++i) paid += orders[i]["paid"].get<int>();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(orders.back()["paid_by"], "wechat");
  }
}

// A hotel booking of 2 is submitted and its registration held; meanwhile the member types into the
// count, the name or the mobile and is still in the field. The answer for the booking registered opens
// no payment: the form shows another. Submitted, the booking as it shows is registered and paid.
TEST_F(MerchantRoadTest, ABookingTypedWhileItIsRegisteredPaysOnlyWhatItShows) {
  signInDemo();
  useSandboxPayments();
  // The field typed into, what is typed, and the registration's field that changes, to what.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"count", "3", "number", "23"}, {"name", "六", "name", "王五六"}, {"mobile", "13900139000", "mobile", "13900139000"}};
  for (const auto& [name, typed, sentField, value] : cases) {
    SCOPED_TRACE(name);
    size_t registrations = sent("bespeaks/bespeaks_from").size(), orders = sent("bespeaks/buy_bespeak").size();
    base::Amount price;
    auto form = hotelBookingFilled(price);
    ASSERT_TRUE(form);
    sandbox().setFault({{"path", "/app/bespeaks/bespeaks_from"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
    submit(*form);
    ASSERT_TRUE(waitForSent("bespeaks/bespeaks_from", registrations + 1));
    driver().scroll(*form->tableView(), -2000);
    auto typedInto = std::string(name) == "count"  ? form->numField()
                     : std::string(name) == "name" ? form->nameField()
                                                   : form->telField();
    // Another mobile is typed over the one shown.
    if (typedInto == form->telField()) {
      ASSERT_TRUE(driver().typeText(*typedInto, ""));
      ASSERT_TRUE(driver().clearText());
    }
    ASSERT_TRUE(driver().typeText(*typedInto, typed));
    ASSERT_TRUE(typedInto->isFirstResponder());
    ASSERT_TRUE(sandbox().releaseHeld());
    settleRequests();
    EXPECT_EQ(top<SellerYudingVC>(), form) << "no payment of the booking registered";
    EXPECT_EQ(sent("bespeaks/buy_bespeak").size(), orders);
    submit(*form);
    settleRequests();
    auto payment = top<shop::OrderPayTypeVC>();
    ASSERT_TRUE(payment) << driver().hudStatus().value_or("");
    auto booked = sent("bespeaks/bespeaks_from");
    ASSERT_EQ(booked.size(), registrations + 2);
    EXPECT_EQ(field(booked.back(), sentField), value);
    const int count = std::string(name) == "count" ? 23 : 2;
    EXPECT_EQ(payment->money(), base::amountTimes(price, count));
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
  }
}

TEST_F(MerchantRoadTest, EachReservationServiceAsksForAnAddressAndBooks) {
  signInDemo();
  auto grid = ui::make<FuwuVC>();
  showStyled(grid);
  for (int i = 0; i < 5; ++i) {
    const auto& service = FuwuVC::kServices[i];
    ASSERT_TRUE(driver().tapText(service.title)) << driver().lastFailure();
    auto list = top<FuwuTVC>();
    ASSERT_TRUE(list);
    settleRequests();
    ASSERT_FALSE(list->tableArr().empty()) << service.title;
    auto offer = list->tableArr().at<model::Seller>(0);
    auto cell = std::dynamic_pointer_cast<catalogue::GoodsTableViewCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver().tap(*cell->view1)) << driver().lastFailure();
    auto detail = top<FuwuDetailVC>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(driver().tapText("预约"));
    auto form = top<SellerYudingVC>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(driver().isTextVisible("预订地址:"));
    fillForm(*form);
    submit(*form);
    EXPECT_EQ(driver().hudStatus(), "请输入地址") << service.title;
    driver().scroll(*form->tableView(), -2000);
    type(form->addressField(), "青禾区文一路8号");
    submit(*form);
    settleRequests();
    auto pay = top<shop::OrderPayTypeVC>();
    ASSERT_TRUE(pay) << service.title << ": " << driver().hudStatus().value_or("");
    auto booked = sent("bespeaks/bespeaks_from").back();
    EXPECT_EQ(field(booked, "address"), "青禾区文一路8号");
    EXPECT_EQ(field(booked, "bespeakid"), offer->iD.value_or("?"));
    EXPECT_EQ(pay->bespeakid(), service.bespeakid);
    ASSERT_TRUE(pay->itemYuyue());
    navigation()->popToRootViewControllerAnimated(false);
    driver().settle();
  }
  EXPECT_EQ(sent("bespeaks/bespeaks_from").size(), 5u);
}

}  // namespace
}  // namespace merchant
