#include "host/session.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "base/wait_scale.h"
#include "host/demo/demo_delegate.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace host {
namespace {

// How long a live session may take to get somewhere: only a bound against hanging, since runUntil()
// returns as soon as its condition holds; a busy machine may be slow, and no test depends on speed.
const double kPatience = base::scaledWait(30);

// The demo in a live session, fed with Qt's input events as the window gets them.
class LiveDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    delegate_ = std::make_shared<demo::DemoDelegate>();
    session_.launch(delegate_);
    session_.widget().show();
    session_.settle();
  }

  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, ulong timestamp = 0) {
    QMouseEvent event(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(&session_.widget(), &event);
  }
  void click(QPointF at) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    session_.settle();
  }
  std::shared_ptr<ui::ScrollView> listScroll() {
    session_.driver().selectTab(1);
    auto* tabs = static_cast<ui::TabBarController*>(delegate_->window()->rootViewController().get());
    auto* nav = static_cast<ui::NavigationController*>(tabs->selectedViewController());
    return std::static_pointer_cast<ui::ScrollView>(nav->topViewController()->view()->subviews().front());
  }

  Session session_;
  std::shared_ptr<demo::DemoDelegate> delegate_;
};

TEST_F(LiveDemo, AClickAtAButtonsCentreFiresIt) {
  click({56, 362});  // the demo's "点我"
  EXPECT_EQ(delegate_->home()->taps(), 1);
  EXPECT_TRUE(session_.driver().isTextVisible("点击 1 次"));
  click({56, 500});  // nothing there
  EXPECT_EQ(delegate_->home()->taps(), 1);
}

TEST_F(LiveDemo, ADoubleClickFiresAButtonOnce) {
  const QPointF button{56, 362};  // the demo's "点我"
  mouse(QEvent::MouseButtonPress, button, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, button, Qt::NoButton);
  mouse(QEvent::MouseButtonDblClick, button, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, button, Qt::NoButton);
  session_.settle();
  EXPECT_EQ(delegate_->home()->taps(), 1);
  // A click of its own, once the double click is over, fires it again.
  session_.runUntil([] { return false; }, ui::Window::kMultiTapInterval + 0.05);
  click(button);
  EXPECT_EQ(delegate_->home()->taps(), 2);
}

TEST_F(LiveDemo, EscapeGoesBack) {
  ASSERT_TRUE(session_.driver().tapText("查看详情"));
  EXPECT_EQ(session_.driver().topClassName(), "DetailVC");
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&session_.widget(), &escape);
  // The pop is animated: it lands on a later turn of the run loop.
  EXPECT_TRUE(session_.runUntil([&] { return session_.driver().topClassName() == "HomeVC"; }, kPatience));
}

TEST_F(LiveDemo, TheWheelScrollsTheListUnderThePointer) {
  auto scroll = listScroll();
  QWheelEvent wheel({100, 300}, {100, 300}, {}, {0, -240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&session_.widget(), &wheel);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2 * ScreenWidget::kWheelNotch);
}

TEST_F(LiveDemo, AFlickKeepsTheListMovingAfterTheFingerLifts) {
  auto scroll = listScroll();
  // 200 points up in 100 ms.
  mouse(QEvent::MouseButtonPress, {100, 500}, Qt::LeftButton, 1000);
  for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, {100, 500 - 20.0 * i}, Qt::LeftButton, 1000 + 10 * i);
  mouse(QEvent::MouseButtonRelease, {100, 300}, Qt::NoButton, 1110);
  double lifted = scroll->contentOffset().y;
  EXPECT_GT(lifted, 100);
  EXPECT_TRUE(session_.runUntil([&] { return scroll->contentOffset().y > lifted + 20; }, kPatience)) << "no inertia";
  EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(LiveDemo, RepaintsOnlyWhenWhatIsShownChanged) {
  PaintCounter counter;
  session_.widget().installEventFilter(&counter);
  session_.settle();
  counter.paints = 0;
  // Run-loop work that changes nothing shown paints nothing.
  int ran = 0;
  for (int i = 0; i < 5; ++i) session_.loop().post([&] { ++ran; });
  ASSERT_TRUE(session_.runUntil([&] { return ran == 5; }, kPatience));
  session_.settle();
  EXPECT_EQ(counter.paints, 0);
  // A label changed by run-loop work is painted.
  session_.loop().post([this] { delegate_->home()->showDelivery("通知：已送达"); });
  EXPECT_TRUE(session_.runUntil([&] { return counter.paints > 0; }, kPatience));
  session_.widget().removeEventFilter(&counter);
}

TEST_F(LiveDemo, ScreenshotIsTheScreenAtTwoPixelsAPoint) {
  QImage shot = session_.screenshot();
  EXPECT_EQ(shot.size(), QSize(750, 1334));
  EXPECT_NE(shot.pixel(40, 80), shot.pixel(600, 1100)) << "bar and page differ";
}

}  // namespace
}  // namespace host
