// Forms of the program at the desk, against the sandbox: real Qt clicks, keys and input-method events
// sent to the window, as the window system sends them (an input method's word being composed arrives
// as a QInputMethodEvent's preedit text, as pinyin's does).
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "account/field_cells.h"
#include "account/my_address_edit_vc.h"
#include "account/user_info_tvc.h"
#include "catalogue/register.h"
#include "catalogue/sale_tvc.h"
#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_card_congzi_vc.h"
#include "fuelcard/oil_card_tvc.h"
#include "fuelcard/oil_order_tvc.h"
#include "fuelcard/oil_register_tvc.h"
#include "host/screen_widget.h"
#include "kit/stepper_field.h"
#include "merchant/seller_yuding_vc.h"
#include "model/store.h"
#include "shop/my_cart_tvc.h"
#include "ui/alert.h"
#include "ui/date_picker.h"
#include "ui/keyboard.h"
#include "ui/tab_bar.h"
#include "ui/tab_bar_controller.h"
#include "ui/table_view_cell.h"

namespace host {
namespace {

class DeskRoads : public fuelcard::testing::FuelcardScreenTest {
 protected:
  void TearDown() override { widget_.reset(); }

  // The screens in a stack, the last on top, in a window on the desk.
  void open(std::vector<ui::ViewControllerPtr> screens) {
    showStack(std::move(screens));
    openWindow();
  }
  // The root screen (tabs) in a window on the desk.
  void openRoot(ui::ViewControllerPtr root) {
    driver().show(std::move(root));
    openWindow();
  }
  void openWindow() {
    widget_ = std::make_unique<ScreenWidget>(ScreenWidget::Hooks{[this] { widget_->refresh(); }, [] {}});
    widget_->show();
    QApplication::setActiveWindow(widget_.get());
    settle();
  }
  void settle() {
    QCoreApplication::processEvents();
    driver().settle();
    widget_->refresh();
  }

  void click(ui::Point at) {
    const QPointF p = widget_->canvas().toWindow(at);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, p, widget_->mapToGlobal(p), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget_->windowHandle(), &event);
    }
    settle();
  }
  void click(const ui::View& view) {
    click(view.convertPointToView({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr));
  }
  void clickText(const std::string& text) {
    auto at = driver().tapPointOfText(text);
    ASSERT_TRUE(at) << text;
    click(*at);
  }
  void key(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, modifiers, text);
      QCoreApplication::sendEvent(widget_->windowHandle(), &event);
    }
    settle();
  }
  void type(const QString& text) {
    for (QChar c : text) key(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toLower().unicode() - 'a'), c);
  }
  // The input method shows `word` underlined in the focused editor, not yet committed.
  void compose(const QString& word) {
    QInputMethodEvent composing(word, {});
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &composing);
    settle();
  }
  bool takesInputMethod() {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
    return query.value(Qt::ImEnabled).toBool();
  }
  bool composing() { return widget_->overlay().composing(); }
  // Ctrl+A: the whole text of the field being edited is chosen, as the next key replaces it.
  void selectAll() { key(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier); }

  // A cart shown and read.
  std::shared_ptr<shop::MyCartTVC> openCart(std::optional<std::string> type) {
    auto cart = ui::make<shop::MyCartTVC>();
    cart->setBespeakidType(std::move(type));
    open({ui::make<kit::QUVC>(), cart});
    driver().advance(0.5);
    EXPECT_TRUE(waitFor([&] { return !cart->tableIsReloading(); }));
    settle();
    return cart;
  }
  ui::View& cartRow(shop::MyCartTVC& cart, int row) {
    return *cart.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))->contentView();
  }
  kit::StepperField& stepper(shop::MyCartTVC& cart, int row) {
    return *std::dynamic_pointer_cast<kit::StepperField>(cartRow(cart, row).viewWithTag(13));
  }

  // The booking form of a hotel without a set menu.
  std::shared_ptr<merchant::SellerYudingVC> hotelBooking() {
    auto seller = std::make_shared<model::Seller>();
    seller->iD = "5";
    seller->shop_id = "88";
    seller->name = "西湖国宾馆";
    seller->price = "30";
    auto form = kit::QUTVC::initWithStyle<merchant::SellerYudingVC>(ui::TableViewStyle::Grouped);
    form->setSeller(seller);
    form->setBespeakid(std::string("960"));
    return form;
  }
  // The grey of each column of a wheel as the window shows it, just under the top of the selected row's
  // band, above its text.
  std::vector<int> shades(const ui::PickerView& wheel) {
    const QImage shot = widget_->grab().toImage();
    const double y = wheel.bounds().height() / 2 - ui::PickerView::kRowHeight / 2 + 4;
    std::vector<std::pair<double, double>> spans(size_t(wheel.numberOfComponents()), {1e9, -1e9});
    for (double x = 0; x < wheel.bounds().width(); x += 1) {
      int column = wheel.componentAtPoint({x, y});
      if (column < 0) continue;
      auto& span = spans[size_t(column)];
      span = {std::min(span.first, x), std::max(span.second, x)};
    }
    std::vector<int> grey;
    for (const auto& [left, right] : spans) {
      const QPointF at = widget_->canvas().toWindow(wheel.convertPointToView({(left + right) / 2, y}, nullptr));
      grey.push_back(qGray(shot.pixel(at.toPoint())));
    }
    return grey;
  }

  std::unique_ptr<ScreenWidget> widget_;
};

// The pay sheet stands over the amount field being edited: the keys are the sheet's, and "确认付款" pays
// the amount the sheet shows, with the forms' progress message while the top-up is being made.
TEST_F(DeskRoads, KeysUnderThePaySheetChangeNoAmountAndTheTopUpPaysWhatTheSheetShowed) {
  signInDemo();
  useSandboxPayments();
  auto card = demoCard();
  auto records = ui::make<fuelcard::OilOrderTVC>();
  records->setItem(card);
  auto topUp = ui::make<fuelcard::OilCardCongziVC>();
  topUp->setItem(card);
  open({ui::make<kit::QUVC>(), records, topUp});
  ui::TextField& amount = *topUp->moneyTextField();

  clickText("100元");
  click(amount);
  ASSERT_EQ(ui::editingTextInput(), &amount);
  clickText("确认充值");
  driver().advance(0.5);
  settle();
  ASSERT_TRUE(driver().isTextVisible("￥100元"));
  type("00");
  key(Qt::Key_Backspace);
  key(Qt::Key_Tab);
  EXPECT_EQ(amount.text(), "100");
  EXPECT_EQ(ui::editingTextInput(), &amount) << "the editing stays where it was";

  sandbox().setFault({{"path", "/app/jyk/add_recharge"}, {"kind", "late"}, {"delayMs", 5000}, {"count", 1}});
  clickText("确认付款");
  EXPECT_EQ(hud(), "处理中...") << "while the top-up is being made";
  ASSERT_TRUE(waitForSent("jyk/add_recharge", 1));
  EXPECT_EQ(sent("jyk/add_recharge").back().fields.value("money", ""), "100");
  ASSERT_TRUE(waitFor([&] { return !driver().popups().empty(); })) << hud().value_or("");
  EXPECT_NE(driver().popups().front().title.value_or("").find("￥100.00"), std::string::npos)
      << "the payment app asks for the amount the sheet showed";
}

// An action sheet opened over a field being edited takes the keys from the first; an input method's
// word being composed in the field is committed as shown when a box comes, and composes nothing under it.
TEST_F(DeskRoads, AnActionSheetOverTheApplicationFormTakesTheKeysAndEndsThePinyinWord) {
  signInDemo();
  auto form = ui::make<fuelcard::OilRegisterTVC>();
  open({ui::make<kit::QUVC>(), ui::make<fuelcard::OilCardTVC>(), form});
  auto field = [&](int row) {
    auto cell = std::dynamic_pointer_cast<account::QUFieldImgTableViewCell>(form->tableView()->cellForRowAtIndexPath({0, row}));
    return cell->textField;
  };
  auto name = field(0), idCard = field(1);

  click(*idCard);
  type("3301");
  clickText("身份证正面:");
  ASSERT_EQ(ui::Popup::queue().size(), 1u);
  type("99");
  key(Qt::Key_Backspace);
  key(Qt::Key_Tab);
  EXPECT_EQ(idCard->text(), "3301") << "nothing reaches the field under the sheet";
  key(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(ui::Popup::queue().empty()) << "the first Esc closes it";
  ASSERT_EQ(ui::editingTextInput(), idCard.get());
  type("9");
  EXPECT_EQ(idCard->text(), "33019");

  click(*name);
  ASSERT_TRUE(takesInputMethod());
  compose(QStringLiteral("王"));
  ASSERT_TRUE(composing());
  clickText("身份证正面:");
  ASSERT_EQ(ui::Popup::queue().size(), 1u);
  EXPECT_EQ(name->text(), "王") << "the word shown is kept";
  EXPECT_FALSE(composing());
  EXPECT_FALSE(takesInputMethod()) << "no input method composes under the sheet";
  compose(QStringLiteral("李"));
  EXPECT_FALSE(composing());
  key(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_TRUE(ui::Popup::queue().empty()) << "the first Esc closes it";
  EXPECT_TRUE(takesInputMethod());

  // A box that comes by itself (an answer, a message) ends the word as well.
  compose(QStringLiteral("李"));
  ASSERT_TRUE(composing());
  ui::AlertView::showMessage(std::string("提示"), std::string("请选择身份证正面照"), "知道了");
  settle();
  EXPECT_FALSE(composing());
  EXPECT_EQ(name->text(), "王李");
  key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(ui::Popup::queue().empty()) << "Enter takes the alert's button";
  EXPECT_EQ(ui::editingTextInput(), name.get()) << "and is no return key of the field under it";
}

// A click or Tab that ends the editing keeps the input method's word the member sees, in a field and in
// a text view: what is saved is what was shown.
TEST_F(DeskRoads, AClickOrTabBesideAFieldCommitsThePinyinWordItShows) {
  signInDemo();
  auto editor = ui::make<account::MyAddressEditVC>();
  editor->setIsAddState(true);
  open({ui::make<kit::QUVC>(), editor});

  click(*editor->telField);
  type("13600136000");
  click(*editor->addressTextView);
  type("qinghe");
  compose(QStringLiteral("清河区"));
  click(*editor->nameField);
  EXPECT_EQ(editor->addressTextView->text(), "qinghe清河区");
  compose(QStringLiteral("小红"));
  key(Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(editor->nameField->text(), "小红");
  EXPECT_EQ(ui::editingTextInput(), editor->telField.get());
  click(*editor->nameField);
  compose(QStringLiteral("林"));
  clickText("保存");
  ASSERT_TRUE(waitForSent("address/add_address", 1)) << hud().value_or("");
  const auto fields = sent("address/add_address").back().fields;
  EXPECT_EQ(fields.value("name", ""), "小红林");
  EXPECT_EQ(fields.value("address", ""), "qinghe清河区");
}

// The food cart's count stops at the most portions that can be ordered: a larger count, typed or
// stepped to, is refused where it is set, with a message, and the total always shows.
TEST_F(DeskRoads, AFoodCountPastWhatCanBeOrderedIsRefusedWhereItIsSet) {
  signInDemo();
  model::FoodGoods dish;
  dish.memberId = memberId();
  dish.shopId = "3001";
  dish.shopName = "老街面馆";
  dish.goods_id = "11";
  dish.name = "片儿川";
  dish.price = 15;
  dish.num = 1;
  model::Store::shared().insert(dish);
  auto cart = openCart(std::string("972"));
  ASSERT_EQ(cart->tableArr().size(), 1u);
  click(*cartRow(*cart, 0).viewWithTag(15));  // ticked
  auto& count = stepper(*cart, 0);
  auto stored = [&] { return model::Store::shared().query<model::FoodGoods>({{"memberId", memberId()}}).at(0)->num; };

  click(*count.textField());
  selectAll();
  type("999999999");
  EXPECT_EQ(count.textField()->text(), "999");
  EXPECT_EQ(hud(), shop::MyCartTVC::kFoodCountBoundText);
  EXPECT_EQ(stored(), 999);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥14985.00元");

  ui::ProgressHUD::dismiss();
  click(*count.plusButton());
  EXPECT_EQ(count.textField()->text(), "999");
  EXPECT_EQ(hud(), shop::MyCartTVC::kFoodCountBoundText);
  EXPECT_EQ(stored(), 999);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥14985.00元");
}

// A count emptied in the cash cart is left by a click beside it (the list, the bottom bar), Enter or
// Tab with no count after it: the count that stands shows again, and nothing is sent.
TEST_F(DeskRoads, AnEmptiedCountInTheCashCartIsLeftByAClickBesideItEnterOrTab) {
  signInDemo();
  auto goods = server("/app/products_app/products", {{"typeid", "826"}, {"offset", "0"}, {"limit", "20"}})["products"];
  ASSERT_FALSE(goods.empty());
  auto added = server("/app/cart/inst_cart_product",
                      {{"member_id", memberId()}, {"product_id", goods[0]["_id"].is_string() ? goods[0]["_id"].get<std::string>() : goods[0]["_id"].dump()}, {"num", "2"}});
  ASSERT_EQ(added["status"], "y") << added.dump();
  auto cart = openCart(std::nullopt);
  ASSERT_EQ(cart->tableArr().size(), 1u);
  ui::TextField& field = *stepper(*cart, 0).textField();

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"a click on the list", [&] { click(ui::Point{187, 450}); }},
      {"a click on the bottom bar", [&] { click(*cart->totalPriceLable()); }},
      {"Enter", [&] { key(Qt::Key_Return, QStringLiteral("\r")); }},
      {"Tab", [&] { key(Qt::Key_Tab, QStringLiteral("\t")); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    click(field);
    selectAll();
    key(Qt::Key_Backspace, QStringLiteral("\b"));
    ASSERT_EQ(ui::editingTextInput(), &field);
    ASSERT_EQ(field.text(), "");
    leave();
    EXPECT_EQ(ui::editingTextInput(), nullptr);
    EXPECT_EQ(field.text(), "2");
  }
  EXPECT_TRUE(sent("cart/upd_cart").empty());
}

// Esc closes the open list of the deals tab's menu with no choice, and the list closes when the member
// leaves the tab.
TEST_F(DeskRoads, EscapeClosesTheDealsMenuAndLeavingTheTabClosesIt) {
  auto sale = std::static_pointer_cast<catalogue::SaleTVC>(catalogue::makeSaleTVC());
  auto deals = ui::make<ui::NavigationController>(sale);
  deals->navigationBar()->setTranslucent(false);  // as the application styles its stacks
  auto tabs = ui::make<ui::TabBarController>();
  tabs->setViewControllers({deals, ui::make<ui::NavigationController>(ui::make<kit::QUVC>())});
  openRoot(tabs);
  driver().advance(0.5);
  settle();
  ui::DropDownMenu& menu = *sale->menuView();

  click(menu);
  ASSERT_TRUE(menu.openColumn());
  ASSERT_TRUE(driver().isTextVisible("特惠商家"));
  key(Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(menu.openColumn());
  EXPECT_FALSE(driver().isTextVisible("特惠商家"));
  EXPECT_EQ(menu.titleForColumn(0), "秒杀") << "nothing chosen";

  driver().advance(1);  // no double click
  click(menu);
  ASSERT_TRUE(menu.openColumn());
  click(*tabs->tabBar()->buttons().at(1));
  click(*tabs->tabBar()->buttons().at(0));
  ASSERT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_FALSE(menu.openColumn());
  EXPECT_FALSE(driver().isTextVisible("特惠商家"));
}

// On the booking form's gender wheel Enter is "完成", and Tab keeps what was turned as "完成" does
// before it moves on.
TEST_F(DeskRoads, EnterOnTheGenderWheelIsDoneAndTabKeepsWhatWasTurned) {
  signInDemo();
  auto form = hotelBooking();
  open({ui::make<kit::QUVC>(), form});
  auto sex = form->sexField();
  ASSERT_TRUE(sex);

  click(*sex);
  ASSERT_EQ(ui::editingTextInput(), sex.get());
  key(Qt::Key_Down);
  key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(sex->text(), "女士");
  EXPECT_EQ(form->item()->gender, "女士");
  EXPECT_EQ(ui::editingTextInput(), nullptr);

  click(*sex);
  key(Qt::Key_Up);
  key(Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(sex->text(), "先生");
  EXPECT_EQ(form->item()->gender, "先生");
  EXPECT_EQ(ui::editingTextInput(), form->telField().get());
}

// A wheel of several columns is set by keys alone: Left and Right move the hand from column to column
// (stopping at the ends), Up and Down turn the column in hand, whose selected row stands on a band of
// its own; Enter keeps what was turned. The booking time (date and time, reached by Shift+Tab, as a
// member at the keyboard comes to it) and the birthday (date).
TEST_F(DeskRoads, LeftAndRightReachEveryColumnOfAWheelAndUpAndDownTurnIt) {
  signInDemo();
  auto booking = hotelBooking();
  auto profile = kit::QUTVC::initWithStyle<account::UserInfoTVC>(ui::TableViewStyle::Grouped);
  struct Case {
    const char* wheel;
    std::function<std::shared_ptr<kit::QUTextField>()> open;
    const char* shown;
    const char* keys;  // R, L, D, U: Right, Left, Down, Up
    const char* kept;
    int hand;
  } cases[] = {
      {"booking time",
       [&] {
         open({ui::make<kit::QUVC>(), booking});
         click(*booking->numField());
         key(Qt::Key_Backtab, {}, Qt::ShiftModifier);
         return booking->timeField();
       },
       // The clock's now, in the form's zone.
       "2023-11-15 06:13:20", "DRDRDRDRDRDLU", "2024-12-16 06:15:20", 3},
      {"birthday",
       [&] {
         open({ui::make<kit::QUVC>(), profile});
         click(*profile->dateField);
         return profile->dateField;
       },
       "1990-05-01", "DRDRDRDLLU", "1990-06-03", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wheel);
    auto field = c.open();
    ASSERT_TRUE(field);
    ASSERT_EQ(ui::editingTextInput(), field.get());
    EXPECT_EQ(field->text(), c.shown);
    auto wheel = field->datePickerView()->pickerView();
    for (const char* k = c.keys; *k; ++k) {
      key(*k == 'R' ? Qt::Key_Right : *k == 'L' ? Qt::Key_Left : *k == 'D' ? Qt::Key_Down : Qt::Key_Up);
    }
    EXPECT_EQ(wheel->componentInHand(), c.hand);
    auto shade = shades(*wheel);
    for (int column = 0; column < int(shade.size()); ++column) {
      if (column == c.hand) {
        EXPECT_LT(shade[size_t(column)], 240) << column;
      } else {
        EXPECT_EQ(shade[size_t(column)], 255) << column;
      }
    }
    EXPECT_EQ(field->text(), c.kept);
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(ui::editingTextInput(), nullptr);
    EXPECT_EQ(field->text(), c.kept);
  }
}

}  // namespace
}  // namespace host
