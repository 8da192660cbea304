// A field being edited under what the screen shows in front of it (a message, an alert, a sheet): the
// window shows what the views draw, so the box covers the field's text and caret, and a click on the
// box reaches the box. Input as the window system sends it: real Qt events to the window.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "host/demo/demo_delegate.h"
#include "host/painter.h"
#include "host/session.h"
#include "shop/order_pay_popup_view.h"
#include "ui/alert.h"
#include "ui/button.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/tab_bar_controller.h"

namespace host {
namespace {

// An amount field across the middle of the screen, where a message box and an alert stand, its text
// centred under the message box.
class AmountVC : public ui::ViewController {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(ui::Color::whiteColor());
    amount = ui::make<ui::TextField>(ui::Rect{16, 273, 343, 120});
    amount->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    amount->setKeyboardType(ui::KeyboardType::NumberPad);
    amount->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(amount);
  }
  std::shared_ptr<ui::TextField> amount;
};

class CoveredEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    auto delegate = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate);
    widget().show();
    session_.settle();
    auto* tabs = static_cast<ui::TabBarController*>(delegate->window()->rootViewController().get());
    screen_ = ui::make<AmountVC>();
    static_cast<ui::NavigationController*>(tabs->selectedViewController())->pushViewController(screen_, false);
    session_.settleTransitions();
  }
  void TearDown() override { ui::ProgressHUD::dismiss(); }

  ScreenWidget& widget() { return session_.widget(); }
  QPointF pixel(ui::Point p) { return widget().canvas().toWindow(p); }
  void click(ui::Point at) {
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, pixel(at), widget().mapToGlobal(pixel(at)), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget().windowHandle(), &event);
    }
    session_.settle();
  }
  ui::Point middleOf(const ui::View& view) {
    return view.convertPointToView({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr);
  }
  void type(const QString& digits) {
    for (QChar c : digits) {
      for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget().windowHandle(), &event);
      }
    }
    session_.settle();
  }

  // The field's text area as the window shows it: the widget with the editor over it, as the window
  // system composes them; and as the screen's views draw it, the field's own text included.
  QRect textArea() { return widget().canvas().toWindow(screen_->amount->textFrameInWindow()).toAlignedRect(); }
  QImage shown() { return widget().grab().toImage().convertToFormat(QImage::Format_RGB32).copy(textArea()); }
  QImage drawn() {
    QImage image(widget().size(), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const Canvas canvas = widget().canvas();
    painter.translate(canvas.origin);
    painter.scale(canvas.scale, canvas.scale);
    paintScreen(painter);
    painter.end();
    return image.copy(textArea());
  }

  Session session_;
  std::shared_ptr<AmountVC> screen_;
};

TEST_F(CoveredEditor, WhatStandsInFrontOfAFieldBeingEditedCoversItsTextAndTakesItsClicks) {
  click(middleOf(*screen_->amount));
  type(QStringLiteral("6000"));
  ASSERT_EQ(screen_->amount->text(), "6000");
  const QImage uncovered = drawn();

  std::shared_ptr<shop::OrderPayPopupView> paySheet;
  struct Case {
    const char* name;
    std::function<void()> show, hide;
  } cases[] = {
      {"the message box", [] { ui::ProgressHUD::showErrorWithStatus("单次充值不能超过5000元"); },
       [] { ui::ProgressHUD::dismiss(); }},
      {"an alert", [] { ui::AlertView::showMessage(std::string("提示"), std::string("单次充值不能超过5000元"), "知道了"); },
       [] { ui::Popup::queue().front()->dismiss(); }},
      {"an action sheet",
       [this] {
         auto sheet = ui::make<ui::ActionSheet>();
         sheet->addButtonWithTitle("拍照");
         sheet->setCancelButtonWithTitle("取消");
         sheet->showInView(*screen_->view());
       },
       [] { ui::Popup::queue().front()->dismiss(); }},
      {"the pay sheet",
       [&] {
         paySheet = shop::OrderPayPopupView::initWithTitle(std::string("付款详情"), std::string("6000"));
         paySheet->show();
       },
       [&] { paySheet->hide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    session_.settleTransitions();
    const QImage covered = drawn();
    ASSERT_NE(covered, uncovered) << "it stands over the field";
    EXPECT_EQ(shown(), covered) << "the window shows the field's text and caret under it";

    c.hide();
    session_.settleTransitions();
    EXPECT_EQ(widget().overlay().editing(), screen_->amount.get()) << "the editor shows the text again";
  }

  // Typing under a message goes on into the field; a click on an alert's button over the field is the
  // alert's.
  ui::ProgressHUD::showErrorWithStatus("单次充值不能超过5000元");
  session_.settle();
  type(QStringLiteral("1"));
  EXPECT_EQ(screen_->amount->text(), "60001");
  ui::ProgressHUD::dismiss();
  bool answered = false;
  auto alert = ui::make<ui::AlertView>(std::string("提示"), std::string("单次充值不能超过5000元"));
  alert->addButton("知道了", ui::AlertView::ButtonType::Default, [&](ui::AlertView&) { answered = true; });
  alert->show();
  session_.settleTransitions();
  ui::View* button = nullptr;
  std::function<void(ui::View&)> find = [&](ui::View& v) {
    if (auto* b = dynamic_cast<ui::Button*>(&v); b && b->currentTitle() == "知道了") button = b;
    for (const auto& child : v.subviews()) find(*child);
  };
  find(*alert->view());
  ASSERT_TRUE(button);
  ASSERT_TRUE(QRectF(textArea()).contains(pixel(middleOf(*button)))) << "the button stands over the field";
  click(middleOf(*button));
  EXPECT_TRUE(answered);
  EXPECT_EQ(screen_->amount->text(), "60001");
}

}  // namespace
}  // namespace host
