// The address editor as a desktop member fills it: real Qt key events sent to the window, Enter typed
// at the end of the detailed address (a text view, where Enter starts a new line).
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "account/my_address_edit_vc.h"
#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "host/demo/demo_delegate.h"
#include "host/session.h"
#include "model/mapping.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/tab_bar_controller.h"

namespace host {
namespace {

// Runs a real Session window. SetUp routes HTTP through the recording transport, signs in a user
// and launches the demo delegate before showing the window; TearDown signs out and detaches the
// transport.
class AddressKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api::APIClient::setTransportForTesting(transport);
    model::User::updateUserInfo(model::objectFromJSON<model::User>(nlohmann::json{{"id", "7"}, {"name", "小林"}}));
    delegate = std::make_shared<demo::DemoDelegate>();
    session.launch(delegate);
    session.widget().show();
    QApplication::setActiveWindow(&session.widget());
    session.settle();
  }
  void TearDown() override {
    model::User::logout();
    api::APIClient::setTransportForTesting(nullptr);
  }

  QWindow* window() { return session.widget().windowHandle(); }
  void click(const ui::View& view) {
    // The view's centre is mapped through the canvas to window coordinates; a press holding the
    // left button and a release holding none make one click, then the session settles.
    QPointF at = session.widget().canvas().toWindow(
        view.convertPointToView({view.bounds().width() / 2, view.bounds().height() / 2}, nullptr));
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, session.widget().mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window(), &event);
    }
    session.settle();
  }
  void key(int key, const QString& text) {
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, Qt::NoModifier, text);
      QApplication::sendEvent(window(), &event);
    }
    session.settle();
  }
  void type(const QString& text) {
    // Digits get their own key codes and every other character goes as Key_A, so the event's text
    // is what carries the character.
    for (QChar c : text) key(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
  }

  // Declared first, so it is built before the session and the transport and destroyed after them.
  base::testing::TempHome home{"address-keys"};
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  Session session;
  std::shared_ptr<demo::DemoDelegate> delegate;
};

TEST_F(AddressKeysTest, EnterAtTheEndOfTheDetailedAddressIsNoPartOfIt) {
  auto* tabs = static_cast<ui::TabBarController*>(delegate->window()->rootViewController().get());
  auto& stack = *static_cast<ui::NavigationController*>(tabs->selectedViewController());
  stack.navigationBar()->setTranslucent(false);  // as the application styles its stacks
  auto editor = ui::make<account::MyAddressEditVC>();
  editor->setIsAddState(true);
  stack.pushViewController(editor, false);
  session.settleTransitions();

  click(*editor->nameField);
  type("Lin");
  click(*editor->telField);
  type("13600136000");
  click(*editor->addressTextView);
  type("Qinghe");
  key(Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(editor->addressTextView->text(), "Qinghe\n") << "Enter is a new line in the text view";
  // The save button is found among the content view's direct subviews by its normal-state title.
  ui::View* save = nullptr;
  for (const auto& view : editor->contentView()->subviews())
    if (auto* button = dynamic_cast<ui::Button*>(view.get()); button && button->titleForState(ui::ControlStateNormal) == "保存")
      save = button;
  ASSERT_TRUE(save);
  click(*save);
  // Waits up to 5 seconds for the first request; the count of exactly 1 then shows that the click
  // sent one.
  session.runUntil([&] { return transport->count() > 0; }, 5);
  // On failure the HUD status and both fields are printed, to tell a form the editor refused from
  // a click that never arrived.
  ASSERT_EQ(transport->count(), 1u) << ui::ProgressHUD::status().value_or("") << " name " << editor->nameField->text()
                                    << " tel " << editor->telField->text();
  EXPECT_TRUE(transport->last().url().ends_with("/address/add_address")) << transport->last().url();
  EXPECT_EQ(transport->last().field("name"), "Lin");
  // The view holds "Qinghe\n" but the request carries "Qinghe": the newline is removed on the way.
  EXPECT_EQ(transport->last().field("address"), "Qinghe");
}

}  // namespace
}  // namespace host
