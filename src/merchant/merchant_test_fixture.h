#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "account/register.h"
#include "api/api_object.h"
#include "base/http/recording_transport.h"
#include "kit/screens.h"
#include "kit/testing/screen_fixture.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace merchant::testing {

// The screen-test fixture with the shared client on a recording transport, answered by the test, and
// helpers to find and answer requests by path.
class RecordedScreenTest : public kit::testing::ScreenTest {
 protected:
  RecordedScreenTest() : transport(&recording()) {}

  void signIn(const std::string& id = "7") { signInLocally(id); }
  // Shows the screen as the root of a navigation stack with the app's opaque theme-coloured bar.
  std::shared_ptr<ui::NavigationController> show(const ui::ViewControllerPtr& screen) { return showThemedStack({}, screen); }
  // The newest unanswered request to the path, or nullptr.
  const base::http::RecordingTransport::Recorded* pending(const std::string& path) const {
    const base::http::RecordingTransport::Recorded* found = nullptr;
    for (const auto& request : transport->requests()) {
      if (!request.answered && request.url().ends_with(path)) found = &request;
    }
    return found;
  }
  void answer(const std::string& path, const nlohmann::json& reply) {
    auto* request = pending(path);
    ASSERT_TRUE(request) << "no request to " << path;
    ASSERT_TRUE(transport->answerJSON(request->id, reply));
    driver.settle();
  }
  void fail(const std::string& path) {
    auto* request = pending(path);
    ASSERT_TRUE(request) << "no request to " << path;
    ASSERT_TRUE(transport->fail(request->id));
    driver.settle();
  }
  // Taps "预约" signed out (the login screen comes and is left), signs in and taps it again: the screen
  // then on top, the booking form when the road works.
  ui::ViewController* bookPastTheLoginGate() {
    account::registerAccountScreens(kit::ScreenRegistry::shared());
    EXPECT_TRUE(driver.tapText("预约"));
    driver.advance(1);
    EXPECT_EQ(driver.topClassName(), "LoginVC");
    EXPECT_TRUE(driver.tapBack());
    driver.advance(1);
    signIn();
    EXPECT_TRUE(driver.tapText("预约"));
    driver.advance(1);
    return driver.topViewController();
  }
  size_t sentTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& request : transport->requests()) n += request.url().ends_with(path);
    return n;
  }

  base::http::RecordingTransport* transport;
  ui::testing::Driver& driver = kit::testing::ScreenTest::driver();
};

}  // namespace merchant::testing
