// Forms of the program at the desk, against the sandbox: real Qt clicks, keys and input-method events
// sent to the window, as the window system sends them (an input method's word being composed arrives
// as a QInputMethodEvent's preedit text, as pinyin's does).
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "account/field_cells.h"
#include "account/my_address_edit_vc.h"
#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_card_congzi_vc.h"
#include "fuelcard/oil_card_tvc.h"
#include "fuelcard/oil_order_tvc.h"
#include "fuelcard/oil_register_tvc.h"
#include "host/screen_widget.h"
#include "ui/alert.h"
#include "ui/keyboard.h"

namespace host {
namespace {

class DeskRoads : public fuelcard::testing::FuelcardScreenTest {
 protected:
  void TearDown() override { widget_.reset(); }

  // The screens in a stack, the last on top, in a window on the desk.
  void open(std::vector<ui::ViewControllerPtr> screens) {
    showStack(std::move(screens));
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
  void key(int key, const QString& text = {}) {
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, Qt::NoModifier, text);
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

// A click that ends the editing keeps the input method's word the member sees, in a field and in a text
// view: what is saved is what was shown.
TEST_F(DeskRoads, AClickBesideAFieldCommitsThePinyinWordItShows) {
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
  clickText("保存");
  ASSERT_TRUE(waitForSent("address/add_address", 1)) << hud().value_or("");
  const auto fields = sent("address/add_address").back().fields;
  EXPECT_EQ(fields.value("name", ""), "小红");
  EXPECT_EQ(fields.value("address", ""), "qinghe清河区");
}

}  // namespace
}  // namespace host
