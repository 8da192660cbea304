/*
 * Drives SellerDetailVC through the recording transport. Each test opens the screen in a themed
 * navigation stack, answers or fails the two requests by path, and checks what the driver sees.
 * The tests cover request fields and either answer order, set-menu layout and selection, and the
 * login gate before the booking form. They also cover price handling, failure rows and retries,
 * the telephone line, and sizing of the introduction page. The last tests check the screen's
 * lifetime while a request is pending and layout work for long lists.
 */
#include "merchant/seller_detail_vc.h"

#include <gtest/gtest.h>

#include "merchant/merchant_test_fixture.h"
#include "merchant/seller_yuding_vc.h"
#include "merchant/shop_combo_view.h"
#include "ui/layout.h"
#include "ui/progress_hud.h"

namespace merchant {
namespace {

using nlohmann::json;

// A successful set-menu reply with two entries, ids 31 and 32. The first test books the first one.
json twoCombos() {
  return {{"status", "y"},
          {"info", "ok"},
          {"bespeaks",
           {{{"id", "31"}, {"name", "豪华大床房"}, {"note", "含双早"}, {"imgs", "r1.png"}, {"oldprice", "298"}, {"price", "198"}},
            {{"id", "32"}, {"name", "标准间"}, {"note", "无早"}, {"imgs", "r2.png"}, {"oldprice", "200"}, {"price", "150"}}}}};
}

class SellerDetailTest : public testing::RecordedScreenTest {
 protected:
  // A null merchant leaves the screen's own empty one. The stack is kept in nav so a test can pop
  // the screen.
  std::shared_ptr<SellerDetailVC> open(std::shared_ptr<model::Seller> seller, std::optional<std::string> type) {
    auto screen = ui::make<SellerDetailVC>();
    if (seller) screen->setSeller(std::move(seller));
    screen->setBespeakid(std::move(type));
    nav = show(screen);
    return screen;
  }
  // Only the ShopComboView subviews of the set-menu area count as rows.
  std::vector<std::shared_ptr<ShopComboView>> rows(SellerDetailVC& screen) {
    std::vector<std::shared_ptr<ShopComboView>> out;
    for (auto& view : screen.comboView()->subviews())
      if (auto row = std::dynamic_pointer_cast<ShopComboView>(view)) out.push_back(row);
    return out;
  }
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SellerDetailTest, ShowsTheListRecordAtOnceThenTheServersAndChoosesASetMenuToBook) {
  auto hotel = std::make_shared<model::Seller>();
  hotel->iD = "5";
  hotel->name = "西湖宾馆";
  hotel->mobile = "0571-1234";
  auto screen = open(hotel, "960");

  EXPECT_EQ(screen->title(), "商家详情");
  // The merchant handed in shows before either request is answered.
  EXPECT_TRUE(driver.isTextVisible("西湖宾馆"));
  EXPECT_EQ(screen->telLable()->plainText(), " 0571-1234");
  auto number = std::dynamic_pointer_cast<ui::Label>(screen->telLable()->runViews().back());
  ASSERT_TRUE(number);
  // The number is underlined and drawn in the body style's colour from loadHotelDetail.
  EXPECT_EQ(number->attributedText()->attributesAt(0).underlineStyle, 1);
  EXPECT_EQ(number->textColor(), ui::Color::rgb(0.137f, 0.651f, 0.894f));
  EXPECT_EQ(driver.hudStatus(), "加载中...");
  // Both requests go out at once with the merchant id, and only the set menus also carry the
  // category.
  auto* detail = pending("bespeaks/seller_data");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->field("shopid"), "5");
  auto* combos = pending("bespeaks/set_meal");
  ASSERT_TRUE(combos);
  EXPECT_EQ(combos->field("shopid"), "5");
  EXPECT_EQ(combos->field("bespeakid"), "960");

  // The set menus may come first.
  answer("bespeaks/set_meal", twoCombos());
  // The merchant answered second replaces the one handed in and clears the loading status.
  answer("bespeaks/seller_data",
         {{"status", "y"},
          {"shop", {{"id", "5"}, {"name", "西湖国宾馆"}, {"address", "杨公堤18号"}, {"mobile", "0571-8888"}, {"discount", "8折"}}}});
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden);
  EXPECT_TRUE(driver.isTextVisible("西湖国宾馆"));
  EXPECT_TRUE(driver.isTextVisible("杨公堤18号"));
  EXPECT_TRUE(driver.isTextVisible(" 8折 "));
  EXPECT_EQ(screen->seller()->name, "西湖国宾馆");

  auto list = rows(*screen);
  ASSERT_EQ(list.size(), 2u);
  double width = screen->comboView()->bounds().width();
  // Category 960 gives fixed-height rows: each is 0.23 of the area's width, 2 apart, with 10 below
  // the last.
  EXPECT_DOUBLE_EQ(list[0]->frame().height(), ui::roundToPixel(width * 0.23));
  EXPECT_DOUBLE_EQ(list[1]->frame().origin.y, list[0]->frame().maxY() + 2);
  EXPECT_DOUBLE_EQ(screen->comboView()->bounds().height(), list[1]->frame().maxY() + 10);
  EXPECT_EQ(list[0]->tag(), 110);
  EXPECT_TRUE(driver.isTextVisible("￥198元"));
  EXPECT_FALSE(screen->yuyueButton()->isHidden());
  auto& scroll = *screen->scrollView();
  // The scroll content ends 60 below the introduction. Dragging reaches the furthest offset and
  // then returns to 0.
  EXPECT_DOUBLE_EQ(scroll.contentSize().height, screen->hotelNoteView()->frame().maxY() + 60);
  driver.drag({180, 400}, {180, 200});  // above the button fixed at the bottom
  EXPECT_GT(scroll.contentOffset().y, 0);
  EXPECT_DOUBLE_EQ(scroll.contentOffset().y, scroll.maximumContentOffset().y);
  driver.drag({180, 200}, {180, 600});
  EXPECT_DOUBLE_EQ(scroll.contentOffset().y, 0);

  // Not chosen yet.
  ASSERT_TRUE(driver.tapText("预约"));
  // No row is chosen yet, so the tap stops at the second check.
  EXPECT_EQ(driver.hudStatus(), "请先选择套餐");

  // Choosing row 1 and then row 0 leaves only row 0 marked, and tapping it again keeps it marked.
  ASSERT_TRUE(driver.tap(*list[1]));
  ASSERT_TRUE(driver.tap(*list[0]));
  EXPECT_EQ(screen->selectIndex(), 0);
  EXPECT_TRUE(list[0]->selectState());
  EXPECT_FALSE(list[1]->selectState());
  ASSERT_TRUE(driver.tap(*list[0]));
  EXPECT_TRUE(list[0]->selectState());

  // Signed out: the login screen, not the form; signed in, the form.
  auto form = std::dynamic_pointer_cast<SellerYudingVC>(ui::shared(bookPastTheLoginGate()));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->seller(), screen->seller());
  EXPECT_EQ(form->bespeakid(), "960");
  EXPECT_EQ(form->sellerCombo()->iD, "31");
  EXPECT_EQ(form->tableView()->style(), ui::TableViewStyle::Grouped);
}

// A set menu whose price is not a plain amount above zero is shown but cannot be chosen for booking.
TEST_F(SellerDetailTest, ASetMenuWithoutAPlainPriceCannotBeChosen) {
  auto hotel = std::make_shared<model::Seller>();
  hotel->iD = "5";
  auto screen = open(hotel, "962");
  json combos = json::array();
  // Of these prices only "198" is a plain amount above zero, so only row 1 can be chosen.
  for (const char* price : {"-inf", "198", "12.3.4", "", "-5"})
    combos.push_back({{"id", std::string("3") + price}, {"name", std::string("套餐") + price}, {"price", price}});
  answer("bespeaks/set_meal", {{"status", "y"}, {"bespeaks", combos}});
  answer("bespeaks/seller_data", {{"status", "y"}, {"shop", {{"id", "5"}, {"name", "家政服务"}}}});
  auto list = rows(*screen);
  ASSERT_EQ(list.size(), 5u);
  driver.tap(*list[0]);
  // Row 0 takes no taps, so nothing is chosen.
  EXPECT_EQ(screen->selectIndex(), -1);
  for (size_t i : {0, 2, 3, 4}) {
    EXPECT_FALSE(list[i]->isUserInteractionEnabled()) << i;
    EXPECT_TRUE(list[i]->selectImgView()->isHidden()) << i;
  }
  ASSERT_TRUE(driver.tap(*list[1])) << driver.lastFailure();
  EXPECT_EQ(screen->selectIndex(), 1);
}

// A set menu's prices show only as amounts: "NaN" or "-inf" shows none, as a missing price does, and
// "-0" shows without its sign.
TEST_F(SellerDetailTest, SetMenuPricesShowOnlyAsAmounts) {
  // Each price with what both price labels should show. The row id is the price text itself.
  const std::pair<const char*, const char*> cases[] = {
      {"198", "￥198元"}, {"12.50", "￥12.50元"}, {"-0", "￥0元"}, {"NaN", ""},
      {"-inf", ""},       {"Infinity", ""},      {"-5", ""},     {"", ""},
  };
  auto hotel = std::make_shared<model::Seller>();
  hotel->iD = "5";
  auto screen = open(hotel, "960");
  json combos = json::array();
  for (const auto& [price, shown] : cases)
    combos.push_back({{"id", price}, {"name", std::string("套餐") + price}, {"price", price}, {"oldprice", price}});
  answer("bespeaks/set_meal", {{"status", "y"}, {"bespeaks", combos}});
  answer("bespeaks/seller_data", {{"status", "y"}, {"shop", {{"id", "5"}, {"name", "西湖宾馆"}}}});
  auto list = rows(*screen);
  ASSERT_EQ(list.size(), std::size(cases));
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(list[i]->priceNewLable()->text().value_or(""), cases[i].second);
    EXPECT_EQ(list[i]->priceOldLable()->text().value_or(""), cases[i].second);
  }
}

TEST_F(SellerDetailTest, AnIdOnlyEntryAndFailedRepliesKeepWhatIsShown) {
  auto id = std::make_shared<model::Seller>();
  id->iD = "9";
  auto screen = open(id, "961");
  // A merchant known only by id shows the no-number text and the default picture.
  EXPECT_EQ(screen->telLable()->plainText(), " 暂无号码");
  EXPECT_EQ(screen->topImgView()->image(), ui::Image::named("bj.png"));

  // A failed record request shows the network failure text as an error and keeps the same merchant
  // object.
  fail("bespeaks/seller_data");
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
  EXPECT_EQ(driver.hudStatus(), api::kNetworkFailureText);
  EXPECT_EQ(screen->seller(), id);

  // A refusal carries no list, so it counts as no set menus: no rows, a hidden button, an empty
  // area, and booking says there is nothing to choose.
  answer("bespeaks/set_meal", {{"status", "n"}, {"info", "暂无套餐"}});
  EXPECT_TRUE(rows(*screen).empty());
  EXPECT_TRUE(screen->yuyueButton()->isHidden());
  EXPECT_DOUBLE_EQ(screen->comboView()->bounds().height(), 0);
  screen->yuyueMethod();
  EXPECT_EQ(driver.hudStatus(), "暂无可选套餐");

  // The telephone line of an entry without a number.
  ASSERT_TRUE(driver.tapText("暂无号码"));
  // A line with no number only shows the status, and nothing opens.
  EXPECT_EQ(driver.hudStatus(), "暂无号码");
  EXPECT_TRUE(driver.openedURLs().empty());
}

// Set menus or a merchant record that got no answer are not taken for none: where the set menus stand
// the screen says that the network failed, for as long as it shows, and a tap there asks again for what
// failed; what was shown stays.
TEST_F(SellerDetailTest, LoadsThatGotNoAnswerAreSaidAndATapAsksAgain) {
  // The failure row's text: the network failure text followed by the retry prompt.
  const std::string said = std::string(api::kNetworkFailureText) + "，点击重试";
  auto hotel = std::make_shared<model::Seller>();
  hotel->iD = "5";
  hotel->name = "西湖宾馆";
  auto screen = open(hotel, "960");
  answer("bespeaks/seller_data", {{"status", "y"}, {"shop", {{"id", "5"}, {"name", "西湖国宾馆"}}}});
  fail("bespeaks/set_meal");
  driver.advance(2.5);
  EXPECT_TRUE(driver.isTextVisible(said));
  EXPECT_TRUE(driver.isTextVisible("西湖国宾馆"));
  EXPECT_TRUE(rows(*screen).empty());
  // The button is never made while the set menus have had no answer.
  EXPECT_FALSE(driver.isTextVisible("预约"));
  // The tap asks again only for what failed, here the set menus.
  ASSERT_TRUE(driver.tapText(said));
  EXPECT_TRUE(pending("bespeaks/set_meal"));
  EXPECT_FALSE(pending("bespeaks/seller_data"));
  answer("bespeaks/set_meal", twoCombos());
  EXPECT_EQ(rows(*screen).size(), 2u);
  EXPECT_FALSE(driver.isTextVisible(said));
  EXPECT_FALSE(screen->yuyueButton()->isHidden());

  // An entry by id whose record got no answer says so too; the set menus that came stay.
  auto id = std::make_shared<model::Seller>();
  id->iD = "9";
  // The record fails and the set menus arrive, so the retry asks only for the record.
  screen = open(id, "961");
  fail("bespeaks/seller_data");
  answer("bespeaks/set_meal", twoCombos());
  driver.advance(2.5);
  EXPECT_TRUE(driver.isTextVisible(said));
  ASSERT_TRUE(driver.tapText(said));
  EXPECT_TRUE(pending("bespeaks/seller_data"));
  EXPECT_FALSE(pending("bespeaks/set_meal"));
  answer("bespeaks/seller_data", {{"status", "y"}, {"shop", {{"id", "9"}, {"name", "湖滨茶馆"}}}});
  EXPECT_TRUE(driver.isTextVisible("湖滨茶馆"));
  EXPECT_FALSE(driver.isTextVisible(said));
  EXPECT_EQ(rows(*screen).size(), 2u);
}

TEST_F(SellerDetailTest, ASuccessfulReplyWithoutAMerchantKeepsTheOneShown) {
  auto hotel = std::make_shared<model::Seller>();
  hotel->iD = "5";
  hotel->name = "西湖宾馆";
  auto screen = open(hotel, "960");
  // A success with no shop keeps the merchant object and its name, and hides the status.
  answer("bespeaks/seller_data", {{"status", "y"}, {"info", "ok"}});
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden);
  EXPECT_EQ(screen->seller(), hotel);
  EXPECT_TRUE(driver.isTextVisible("西湖宾馆"));
}

TEST_F(SellerDetailTest, WithoutAMerchantIdOrATypeNothingIsAsked) {
  // One screen lacks an id and the other a category. Neither sends anything or shows a status.
  open(std::make_shared<model::Seller>(), "960");
  auto noType = std::make_shared<model::Seller>();
  noType->iD = "5";
  open(noType, std::nullopt);
  EXPECT_EQ(transport->count(), 0u);
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden);
}

TEST_F(SellerDetailTest, ShowsTheNumberTextAsItStandsAndCallsItsFirstNumber) {
  auto shop = std::make_shared<model::Seller>();
  shop->iD = "5";
  shop->mobile = "0571-88530790/13900000000";
  auto screen = open(shop, "960");
  ASSERT_TRUE(driver.tapText("0571-88530790/13900000000"));
  // The whole text shows, but only its first number is dialled, through telprompt.
  EXPECT_EQ(driver.openedURLs(), std::vector<std::string>{"telprompt://0571-88530790"});

  // Markup from the server is shown as text; with no number in it, a tap says so.
  answer("bespeaks/seller_data", {{"status", "y"}, {"shop", {{"id", "5"}, {"mobile", "<help>1</help>;x"}}}});
  // Markup tags in the reply come out as plain text, and with no number the tap opens nothing
  // more.
  EXPECT_EQ(screen->telLable()->plainText(), " <help>1</help>;x");
  ASSERT_TRUE(driver.tapText("<help>1</help>;x"));
  EXPECT_EQ(driver.hudStatus(), "暂无号码");
  EXPECT_EQ(driver.openedURLs().size(), 1u);
}

TEST_F(SellerDetailTest, LoadsAnIntroductionOfThreeCharactersAndSizesItsView) {
  struct Case {
    std::string note;
    bool loads;
  };
  // Introductions shorter than 3 characters do not load; "简介" is 2 characters, though more bytes.
  for (const auto& c : std::vector<Case>{{"ab", false}, {"简介", false}, {"<p>", true}, {"店简介", true}}) {
    auto shop = std::make_shared<model::Seller>();
    shop->iD = "5";
    shop->note = c.note;
    auto screen = open(shop, "972");
    driver.advance(0.5);
    auto& web = *screen->hotelNoteView();
    if (!c.loads) {
      // An unloaded page keeps its starting height of 1.
      EXPECT_EQ(web.html(), "") << c.note;
      EXPECT_DOUBLE_EQ(web.frame().height(), 1);
      continue;
    }
    EXPECT_EQ(web.html(), c.note);
    EXPECT_TRUE(web.baseURL()->ends_with("/shop_imgs/")) << *web.baseURL();
    // The expected height is worked out the way webViewDidFinishLoad does it, plus the 20 below,
    // rounded to a pixel.
    double expected = pageHeightOnScreen(web.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"),
                                         web.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth"),
                                         screen->view()->bounds().width());
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(web.frame().height(), ui::roundToPixel(expected + 20));
  }
}

TEST_F(SellerDetailTest, ServiceRowsTakeTheirContentHeightAndAPoppedScreenGoesWhenItsRequestsEnd) {
  std::weak_ptr<SellerDetailVC> gone;
  {
    auto shop = std::make_shared<model::Seller>();
    shop->iD = "5";
    // Category 972 gives service rows, whose height comes from their content rather than from 0.23
    // of the width.
    auto screen = open(shop, "972");
    answer("bespeaks/set_meal", twoCombos());
    auto list = rows(*screen);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->thumbImgView()->isHidden());
    EXPECT_GE(list[0]->frame().height(), 40 + 1 + 30);
    EXPECT_LT(list[0]->frame().height(), screen->comboView()->bounds().width() * 0.23 + 40);
    gone = screen;
    // Pops the screen and drops the stack, so only the pending record request still holds it.
    nav->setViewControllers({ui::make<ui::ViewController>()}, false);
    nav.reset();
  }
  EXPECT_FALSE(gone.expired()) << "the detail request still holds it";
  fail("bespeaks/seller_data");
  // Once that request ends, the last strong pointer goes and the screen is freed.
  EXPECT_TRUE(gone.expired());
}

TEST_F(SellerDetailTest, HundredsOfServiceRowsAreEachLaidOutOnTheirOwn) {
  auto layOut = [&](int count) {
    json combos = json::array();
    for (int i = 0; i < count; ++i)
      combos.push_back({{"id", std::to_string(i)}, {"name", "套餐"}, {"note", "含饮料两杯"}, {"oldprice", "98"}, {"price", "68"}});
    auto shop = std::make_shared<model::Seller>();
    shop->iD = "5";
    auto screen = open(shop, "972");
    // The counts are reset just before each answer, so they measure only that list's layout.
    ui::detail::exactSolveCounts() = {};
    answer("bespeaks/set_meal", {{"status", "y"}, {"bespeaks", combos}});
    return screen;
  };
  auto few = layOut(2);
  const size_t fewLargest = ui::detail::exactSolveCounts().largestGroup;
  auto many = layOut(300);
  // The largest group solved at once is the same for 300 rows as for 2, so each row is laid out by
  // itself.
  EXPECT_EQ(ui::detail::exactSolveCounts().largestGroup, fewLargest) << "the work of a row does not grow with the list";

  auto fewRows = rows(*few), manyRows = rows(*many);
  ASSERT_EQ(manyRows.size(), 300u);
  const ui::Rect first = fewRows[0]->frame();
  EXPECT_EQ(manyRows[0]->frame(), first);
  // Row 299 lies 299 steps of row height plus 2 below the top and has the first row's size.
  EXPECT_EQ(manyRows[299]->frame(), (ui::Rect{first.x(), 299 * (first.height() + 2), first.width(), first.height()}));
  EXPECT_EQ(manyRows[299]->priceNewLable()->frame(), fewRows[1]->priceNewLable()->frame());
  // The area ends 10 below the last row, as it does with fixed-height rows.
  EXPECT_DOUBLE_EQ(many->comboView()->bounds().height(), manyRows[299]->frame().maxY() + 10);
}

}  // namespace
}  // namespace merchant
