#include "merchant/seller_yuding_vc.h"

#include <gtest/gtest.h>

#include "merchant/merchant_test_fixture.h"
#include "shop/order_pay_type_vc.h"
#include "ui/progress_hud.h"

namespace merchant {
namespace {

using nlohmann::json;

class BookingFormTest : public testing::RecordedScreenTest {
 protected:
  void SetUp() override {
    RecordedScreenTest::SetUp();
    signIn("7");
  }
  // The form alone on its stack.
  std::shared_ptr<SellerYudingVC> openForm(const std::string& type, bool withCombo = true) {
    auto form = makeForm(type, withCombo);
    show(form);
    return form;
  }
  std::shared_ptr<SellerYudingVC> makeForm(const std::string& type, bool withCombo = true) {
    auto seller = std::make_shared<model::Seller>();
    seller->iD = "5";
    seller->shop_id = "88";
    seller->name = "西湖国宾馆";
    seller->price = "30";
    auto form = kit::QUTVC::initWithStyle<SellerYudingVC>(ui::TableViewStyle::Grouped);
    form->setSeller(seller);
    form->setBespeakid(type);
    if (withCombo) {
      auto combo = std::make_shared<model::ShopCombo>();
      combo->iD = "31";
      combo->name = "豪华大床房";
      combo->price = "198.00";
      form->setSellerCombo(combo);
    }
    return form;
  }
  ui::TableView& table(SellerYudingVC& form) { return *form.tableView(); }
  void toTop(SellerYudingVC& form) { driver.scroll(table(form), -2000); }
  void submit(SellerYudingVC& form) {
    driver.scroll(table(form), 2000);
    ASSERT_TRUE(driver.tapText("确定预约并支付")) << driver.lastFailure();
  }
  void type(const std::shared_ptr<kit::QUTextField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    ASSERT_TRUE(driver.typeText(*field, text)) << driver.lastFailure();
  }
  void pickGender(SellerYudingVC& form) {
    ASSERT_TRUE(driver.tap(*form.sexField())) << driver.lastFailure();
    ASSERT_TRUE(driver.tapText("完成")) << driver.lastFailure();
  }
  // Everything but the count, which is typed last and submitted without leaving its field.
  void fillAll(SellerYudingVC& form) {
    toTop(form);
    type(form.nameField(), "张三");
    type(form.telField(), "13700137000");
    pickGender(form);
    type(form.numField(), "2");
  }
  std::shared_ptr<shop::OrderPayTypeVC> payment() {
    driver.advance(1);
    return std::dynamic_pointer_cast<shop::OrderPayTypeVC>(ui::shared(driver.topViewController()));
  }
};

TEST_F(BookingFormTest, ChecksInOrderThenRegistersTheHotelBookingAndPaysTheAmountShown) {
  auto form = openForm("960");
  EXPECT_EQ(form->title(), "提交订单");
  EXPECT_TRUE(driver.isTextVisible("西湖国宾馆"));
  EXPECT_TRUE(driver.isTextVisible("预订套餐:"));
  EXPECT_TRUE(driver.isTextVisible("预约份数:"));
  EXPECT_EQ(form->timeField()->text().size(), std::string("yyyy-MM-dd HH:mm:ss").size());

  struct Step {
    std::function<void()> fill;
    std::string error;
  };
  const std::vector<Step> steps = {
      {[&] { form->timeField()->setText(""); }, "请选择预订时间"},
      {[&] { form->timeField()->setText("2030-01-02 18:30:00"); }, "请输入预约份数"},
      {[&] { toTop(*form), type(form->numField(), "0"); }, "请输入预约份数"},
      {[&] { toTop(*form), driver.tap(*form->numField()), driver.clearText(), type(form->numField(), "2"); },
       "请填写用户姓名"},
      {[&] { toTop(*form), type(form->nameField(), "张三"); }, "请填写手机号码"},
      {[&] { toTop(*form), type(form->telField(), "13700137000"); }, "请选择性别"},
  };
  for (const auto& step : steps) {
    step.fill();
    submit(*form);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error) << step.error;
    EXPECT_EQ(driver.hudStatus(), step.error);
  }
  EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), 0u);
  EXPECT_TRUE(driver.isTextVisible("￥396.00元"));

  toTop(*form);
  pickGender(*form);
  submit(*form);
  EXPECT_EQ(driver.hudStatus(), "预订中...");
  auto* sent = pending("bespeaks/bespeaks_from");
  ASSERT_TRUE(sent);
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"bespeakid", "31"}, {"shopid", "88"},      {"money", "198.00"}, {"member_id", "7"},
      {"number", "2"},     {"name", "张三"},      {"mobile", "13700137000"}, {"gender", "先生"},
      {"time", "2030-01-02 18:30:00"}, {"note", SellerYudingVC::kDefaultNote}};
  for (const auto& [name, value] : fields) EXPECT_EQ(sent->field(name), value) << name;
  EXPECT_FALSE(sent->field("address"));

  // A second tap while the registration runs books nothing more.
  submit(*form);
  EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), 1u);

  answer("bespeaks/bespeaks_from", {{"status", "y"}, {"info", "预约成功"}, {"bespeakid", 501}});
  auto pay = payment();
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->money(), 39600);
  ASSERT_TRUE(pay->itemYuyue());
  EXPECT_EQ(pay->itemYuyue()->bespeakid, "501");
  EXPECT_EQ(pay->itemYuyue()->pay_type, 2);
  EXPECT_EQ(pay->itemYuyue()->member_id, "7");
  EXPECT_EQ(pay->itemYuyue()->shopid, "88");
  EXPECT_EQ(pay->bespeakid(), "960");
  EXPECT_FALSE(pay->itemMovieYuyue());
  EXPECT_TRUE(driver.isTextVisible("￥396.00"));
}

// A refused registration leaves the form to be submitted again; one registered while nobody was signed
// in is paid once a member is, not registered again; one whose answer never came may have registered the
// booking, so the form says so and registers none after it.
TEST_F(BookingFormTest, ARefusedRegistrationLeavesTheFormToSubmitAgainWithTheNewTimeAFailedOneNot) {
  auto form = openForm("961");
  fillAll(*form);
  submit(*form);
  answer("bespeaks/bespeaks_from", {{"status", "n"}, {"info", "该时段已约满"}});
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
  EXPECT_EQ(driver.hudStatus(), "该时段已约满");
  EXPECT_EQ(driver.topViewController(), form.get());

  toTop(*form);
  form->timeField()->setText("2031-05-06 07:08:09");
  submit(*form);
  EXPECT_EQ(pending("bespeaks/bespeaks_from")->field("time"), "2031-05-06 07:08:09");
  // Signed out meanwhile: nothing is pushed.
  model::User::logout();
  answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "9"}});
  EXPECT_EQ(driver.hudStatus(), api::kLoginFirstText);
  driver.advance(1);
  EXPECT_EQ(driver.topViewController(), form.get());

  signIn("7");
  submit(*form);
  auto pay = payment();
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->itemYuyue()->bespeakid, "9");
  EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), 2u);
  ASSERT_TRUE(driver.tapBack());
  driver.advance(1);

  toTop(*form);
  form->timeField()->setText("2031-05-07 07:08:09");
  submit(*form);
  fail("bespeaks/bespeaks_from");
  EXPECT_EQ(driver.hudStatus(), shop::kReservationMayExistText);
  submit(*form);
  EXPECT_FALSE(pending("bespeaks/bespeaks_from"));
  EXPECT_EQ(driver.hudStatus(), shop::kReservationMayExistText);
  EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), 3u);
  driver.advance(1);
  EXPECT_EQ(driver.topViewController(), form.get());
}

TEST_F(BookingFormTest, ACinemaBookingGoesStraightToPaymentWithATicketOrder) {
  auto form = openForm("956");
  EXPECT_TRUE(driver.isTextVisible("预订票数:"));
  EXPECT_EQ(form->numField()->placeholder(), "请输票数");
  fillAll(*form);
  submit(*form);
  EXPECT_EQ(transport->count(), 0u);
  auto pay = payment();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(pay->itemMovieYuyue());
  EXPECT_FALSE(pay->itemYuyue());
  EXPECT_EQ(pay->itemMovieYuyue()->product_id, "31");
  EXPECT_EQ(pay->itemMovieYuyue()->number, 2);
  EXPECT_EQ(pay->itemMovieYuyue()->member_id, "7");
  EXPECT_EQ(pay->itemMovieYuyue()->pay_type, 2);
  EXPECT_EQ(pay->itemMovieYuyue()->note, SellerYudingVC::kDefaultNote);
  EXPECT_EQ(pay->money(), 39600);
}

// The amount is the set menu's price in cents times the count: 444 at 338.90 is ￥150471.60 (single
// precision made it 150471.59). A price of 999999999 for 2 or 999, or one that is no number, is no
// amount: the row shows no figure (not ￥2000000000.00元) and nothing is registered or paid.
TEST_F(BookingFormTest, TheAmountIsCentsTimesTheCountAndOneThatIsNoneIsNeitherShownNorBooked) {
  struct Case {
    const char* price;
    const char* count;
    const char* shown;  // nullptr: none
  } cases[] = {{"338.90", "444", "￥150471.60元"}, {"999999999", "2", nullptr}, {"999999999", "999", nullptr},
               {"abc", "1", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " x " + c.count);
    auto form = makeForm("960");
    form->sellerCombo()->price = c.price;
    show(form);
    toTop(*form);
    type(form->nameField(), "张三");
    type(form->telField(), "13700137000");
    pickGender(*form);
    type(form->numField(), c.count);
    size_t sent = sentTo("bespeaks/bespeaks_from");
    submit(*form);
    auto row = table(*form).cellForRowAtIndexPath({0, 7});
    ASSERT_TRUE(row);
    auto amount = std::dynamic_pointer_cast<ui::TextField>(row->contentView()->viewWithTag(SellerYudingVC::kFieldTag));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), c.shown ? c.shown : "");
    EXPECT_EQ(form->amount(), c.shown ? base::amountCents("150471.60") : std::nullopt);
    if (c.shown) {
      EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), sent + 1);
      EXPECT_EQ(pending("bespeaks/bespeaks_from")->field("money"), c.price);
    } else {
      EXPECT_EQ(driver.hudStatus(), "商品金额有误，无法下单");
      EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), sent);
    }
  }
  // A cinema's tickets, whose order the payment screen makes: none opens for an amount that is none.
  auto cinema = makeForm("969");
  cinema->sellerCombo()->price = "999999999";
  show(cinema);
  toTop(*cinema);
  type(cinema->nameField(), "张三");
  type(cinema->telField(), "13700137000");
  pickGender(*cinema);
  type(cinema->numField(), "2");
  submit(*cinema);
  EXPECT_EQ(driver.hudStatus(), "商品金额有误，无法下单");
  EXPECT_FALSE(payment());
}

TEST_F(BookingFormTest, AServiceAsksForAnAddressLastAndKeepsTheNoteWhenItsRowIsRebuilt) {
  auto form = openForm("963", false);
  EXPECT_TRUE(driver.isTextVisible("预订地址:"));
  EXPECT_EQ(form->item()->bespeakid, "5");
  EXPECT_EQ(form->item()->money, "30");
  fillAll(*form);
  driver.scroll(table(*form), 2000);
  ASSERT_TRUE(driver.typeText(*form->noteTextView(), "请带工具")) << driver.lastFailure();
  for (auto* v = form->noteTextView()->superview(); v; v = v->superview()) {
    if (auto* row = dynamic_cast<ui::TableViewCell*>(v)) {
      EXPECT_FALSE(row->isHighlighted()) << "the note's row stays as it was";
    }
  }
  submit(*form);
  EXPECT_EQ(driver.hudStatus(), "请输入地址");

  toTop(*form);
  type(form->addressField(), "文一路8号");
  table(*form).reloadData();
  driver.settle();
  EXPECT_EQ(form->noteTextView()->text(), "请带工具");
  submit(*form);
  auto* sent = pending("bespeaks/bespeaks_from");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->field("address"), "文一路8号");
  EXPECT_EQ(sent->field("note"), "请带工具");
  EXPECT_EQ(sent->field("bespeakid"), "5");
  EXPECT_EQ(sent->field("shopid"), "88");
  answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "77"}});
  auto pay = payment();
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->money(), 6000);
  EXPECT_EQ(pay->bespeakid(), "963");
}

TEST_F(BookingFormTest, APoppedFormGoesWhenItsRegistrationIsAnsweredAndPushesNothing) {
  std::weak_ptr<SellerYudingVC> gone;
  {
    auto form = openForm("960");
    fillAll(*form);
    submit(*form);
    ASSERT_TRUE(pending("bespeaks/bespeaks_from"));
    gone = form;
    show(ui::make<ui::ViewController>());
  }
  EXPECT_FALSE(gone.expired());
  answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "1"}});
  driver.advance(1);
  EXPECT_TRUE(gone.expired());

  // Backed out while it is registered: no HUD of the form is left over the screen beneath.
  auto form = makeForm("960");
  auto stack = showThemedStack({ui::make<ui::ViewController>()}, form);
  fillAll(*form);
  submit(*form);
  ASSERT_TRUE(driver.tapBack());
  driver.advance(1);
  answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "2"}});
  driver.advance(1);
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << ui::ProgressHUD::status().value_or("");
  EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// Back from the payment screen with the form as it was, the form pays what it made: the registered
// booking is not registered again, and once the payment screen made the order (a booking's or the
// tickets'), that order is paid by its id. Changed since (another count), the form's next payment shows
// and pays what it shows: the booking is registered anew and its new order made, the tickets ordered
// anew; the earlier order waits unpaid and is never paid for it.
TEST_F(BookingFormTest, SubmittedAgainItPaysTheBookingAndTheOrderItMade) {
  struct Road {
    const char* type;
    const char* orderPath;
  } roads[] = {{"960", "bespeaks/buy_bespeak"}, {"956", "order/moves_order"}};
  for (const auto& road : roads) {
    bool booking = std::string(road.type) == "960";
    auto form = openForm(road.type);
    fillAll(*form);
    submit(*form);
    if (booking) answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "1"}});
    auto first = payment();
    ASSERT_TRUE(first) << road.type;
    base::Amount money = first->money();

    // Backed out before any order: the booking is paid as registered.
    ASSERT_TRUE(driver.tapBack());
    driver.advance(1);
    submit(*form);
    auto second = payment();
    ASSERT_TRUE(second && second != first) << road.type;
    EXPECT_EQ(sentTo("bespeaks/bespeaks_from"), booking ? 1u : 0u) << road.type;
    ASSERT_TRUE(driver.tapText("微信支付"));
    answer("order/orders", {{"status", "n"}, {"info", "暂无订单"}, {"orders", json::array()}});
    answer(road.orderPath, {{"status", "y"}, {"info", "下单成功"}, {"order_id", "41"}});
    // WeChat's parameters carry no amount: the order's own is read before any hand-off.
    answer("order/order_detail", {{"status", "y"},
                                  {"total_price", base::centsText(*money)},
                                  {"pay_status", "未付款"},
                                  {"orders", json::array()}});
    driver.advance(1);

    // Back with the form as it was: the same order, paid by its id.
    ASSERT_TRUE(driver.tapBack());
    driver.advance(1);
    submit(*form);
    auto again = payment();
    ASSERT_TRUE(again && again != second) << road.type;
    ASSERT_TRUE(driver.tapText("支付宝支付"));
    EXPECT_TRUE(pending("order/order_pay")) << road.type;
    EXPECT_EQ(sentTo(road.orderPath), 1u) << road.type;
    answer("order/order_pay", {{"status", "n"}, {"info", "该订单已支付，无需重复支付"}});

    ASSERT_TRUE(driver.tapBack());
    driver.advance(1);
    toTop(*form);
    type(form->numField(), "5");  // after the 2 typed: 25
    submit(*form);
    if (booking) {
      ASSERT_TRUE(pending("bespeaks/bespeaks_from")) << road.type;
      EXPECT_EQ(pending("bespeaks/bespeaks_from")->field("number"), "25");
      answer("bespeaks/bespeaks_from", {{"status", "y"}, {"bespeakid", "2"}});
    }
    auto third = payment();
    ASSERT_TRUE(third && third != again) << road.type;
    EXPECT_EQ(third->money(), form->amount()) << road.type;
    EXPECT_NE(third->money(), money) << road.type;
    if (booking) {
      EXPECT_EQ(third->itemYuyue()->bespeakid, "2");
    }
    ASSERT_TRUE(driver.tapText("支付宝支付"));
    // The member's orders before it were not read (a "n"): they are read again first.
    answer("order/orders", {{"status", "y"}, {"orders", json::array({{{"id", "41"}}})}});
    ASSERT_TRUE(pending(road.orderPath)) << road.type;
    EXPECT_EQ(sentTo(road.orderPath), 2u) << road.type;
    if (booking) {
      EXPECT_EQ(pending(road.orderPath)->field("bespeakid"), "2");
    }
    EXPECT_EQ(sentTo("order/order_pay"), 1u) << road.type;
    answer(road.orderPath, {{"status", "n"}, {"info", "已售罄"}});
    transport->clear();
  }
}

TEST(BookingCount, ReadsTheLeadingWholeNumber) {
  EXPECT_EQ(intValue("12"), 12);
  EXPECT_EQ(intValue(" 3份"), 3);
  EXPECT_EQ(intValue("-2"), -2);
  EXPECT_EQ(intValue("两份"), 0);
  EXPECT_EQ(intValue(""), 0);
  EXPECT_EQ(intValue("99999999999"), 2147483647);
}

}  // namespace
}  // namespace merchant
