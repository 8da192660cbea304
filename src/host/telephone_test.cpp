// The desktop's telephone in the window: the stand-in asks before it calls, and the member answers
// with the mouse.

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "host/demo/demo_delegate.h"
#include "host/session.h"
#include "services/telephone.h"
#include "ui/alert.h"

namespace host {
namespace {

// The middle of the shown view that reads `text`, in the window's points.
std::optional<QPointF> centreOf(const ui::View& view, const std::string& text) {
  // A hidden view hides its whole subtree, so no text under it is matched.
  if (view.isHidden()) return std::nullopt;
  if (view.visibleText() == text) {
    // Converting to no view gives the frame in window points, the same coordinates the mouse
    // events below carry.
    ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
    return QPointF(r.midX(), r.midY());
  }
  // Depth first in subview order: the first view that reads `text` wins.
  for (const auto& child : view.subviews()) {
    if (auto found = centreOf(*child, text)) return found;
  }
  return std::nullopt;
}

TEST(DesktopTelephone, AClickOnTheConfirmationsCallButtonPlacesTheCallAndCancelDoesNot) {
  Session session;
  session.launch(std::make_shared<demo::DemoDelegate>());
  session.widget().show();
  auto opener = std::make_shared<services::DesktopURLOpener>();
  ui::Application::shared().setURLOpener(opener);
  // Presses and releases at the centre of `text` in the front popup, then settles so the tap is
  // handled before the next check.
  auto click = [&](const std::string& text) {
    auto shown = ui::Popup::queue();
    ASSERT_FALSE(shown.empty());
    auto at = centreOf(*shown.front()->view(), text);
    ASSERT_TRUE(at) << text;
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, *at, *at, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&session.widget(), &event);
    }
    session.settle();
  };

  // Cancel runs first, so the opener records a call only from the second round.
  for (const char* answer : {"取消", "呼叫"}) {
    SCOPED_TRACE(answer);
    // A telprompt URL asks before it calls: the confirmation showing the number comes up first.
    ASSERT_TRUE(ui::Application::shared().openURL("telprompt://0571-88530790"));
    session.settle();
    EXPECT_TRUE(session.driver().isTextVisible("呼叫 0571-88530790"));
    click(answer);
    // Either answer closes the popup.
    EXPECT_TRUE(ui::Popup::queue().empty());
  }
  EXPECT_EQ(opener->calls(), std::vector<std::string>{"0571-88530790"}) << "only the confirmed call";
}

}  // namespace
}  // namespace host
