#pragma once

// What the account screen tests share: the screen fixture on its recording transport, the registry with
// the account screens, a signed-in member of known details, and a stack under an opaque bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/register.h"
#include "base/http/recording_transport.h"
#include "kit/screens.h"
#include "kit/testing/screen_fixture.h"
#include "model/mapping.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace account::testing {

inline nlohmann::json demoMember() {
  return {{"id", "7"}, {"name", "小林"}, {"mobile", "13700137000"}, {"integral", "120"}, {"ranks", "银卡"},
          {"head_img", ""}, {"gender", "女"}, {"birthday", "1990-05-01"}};
}

class AccountScreenTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override { registerAccountScreens(kit::ScreenRegistry::shared()); }

  void signIn() { model::User::updateUserInfo(model::objectFromJSON<model::User>(demoMember())); }

  // Pushes the screen over the root and lets the transition end.
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    nav->pushViewController(screen, true);
    driver.advance(1);
    return screen;
  }
  // Answers the oldest waiting request and runs what it made due.
  void answer(const base::http::Answer& a) {
    ASSERT_TRUE(transport->answerNext(a));
    driver.settle();
  }
  void answerJSON(const nlohmann::json& body) { answer(base::http::Answer::json(body)); }
  static nlohmann::json ok(const std::string& info = "操作成功") { return {{"status", "y"}, {"info", info}}; }
  static nlohmann::json refused(const std::string& info = "操作失败") { return {{"status", "n"}, {"info", info}}; }
  static constexpr const char* kTransportText = "网络请示失败，请检查网络";

  ui::testing::Driver& driver = ScreenTest::driver();
  base::http::RecordingTransport* transport = &recording();
  std::shared_ptr<ui::ViewController> caller = ui::make<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav = [this] {
    auto n = ui::make<ui::NavigationController>(caller);
    n->navigationBar()->setTranslucent(false);  // as the application styles its stacks
    driver.show(n);
    return n;
  }();
};

}  // namespace account::testing
