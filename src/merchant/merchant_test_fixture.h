#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "kit/screens.h"
#include "kit/view_factories.h"
#include "model/store.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace merchant::testing {

// A clean device whose server requests are recorded and answered by the test, with a driver on the
// manual clock and the registry's stand-ins.
class RecordedScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
    home.setSetting("apiBaseURL", "http://api.test/app/");
    model::Store::resetShared();
    kit::ScreenRegistry::shared().reset();
    api::APIClient::setTransportForTesting(transport);
  }
  void TearDown() override {
    api::APIClient::setTransportForTesting(nullptr);
    kit::ScreenRegistry::shared().reset();
    model::Store::resetShared();
  }

  void signIn(const std::string& id = "7") {
    auto user = std::make_shared<model::User>();
    user->iD = id;
    user->name = "会员";
    model::User::updateUserInfo(user);
  }
  // Shows the screen as the root of a navigation stack.
  std::shared_ptr<ui::NavigationController> show(const ui::ViewControllerPtr& screen) {
    auto nav = ui::make<ui::NavigationController>(screen);
    UINavigationController_Custom::loadCustomStyleWithColor(*nav, kit::kThemeColor);  // the app's opaque bar
    driver.show(nav);
    driver.settle();
    return nav;
  }
  // The pending request to the path (the newest), or nullptr.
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
  size_t sentTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& request : transport->requests()) n += request.url().ends_with(path);
    return n;
  }

  base::testing::TempHome home{"merchant"};
  ui::testing::Driver driver;
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
};

}  // namespace merchant::testing
