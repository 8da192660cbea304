#pragma once
// Test support for the food screens: the sandbox on a free port with the client's settings, a clean
// device, the payment apps' desktop stand-ins talking to the sandbox's provider, and a headless driver.
// Header only; include it from tests alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/http/curl_transport.h"
#include "base/testing/temp_home.h"
#include "base/user_defaults.h"
#include "kit/screens.h"
#include "kit/view_factories.h"
#include "model/store.h"
#include "model/user.h"
#include "sandbox/test_support.h"
#include "services/alipay.h"
#include "services/payment_confirmer.h"
#include "services/payment_provider.h"
#include "services/wechat.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/testing/driver.h"

namespace food::testing {

class FoodScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QUILLMAX_SANDBOX_BINARY
    GTEST_SKIP() << "quillmax-sandbox is not part of this build";
#else
    settings = sb().clientSettings();
    for (auto it = settings.begin(); it != settings.end(); ++it)
      if (it->is_string()) home.setSetting(it.key(), it->get<std::string>());
    sb().postRaw("/__sandbox/reset", "{}", "application/json");
    sb().clearFaults();
    model::Store::resetShared();
    base::UserDefaults::resetStandard();
    kit::ScreenRegistry::shared().reset();
    // The gate as the application has it: the login screen pushed when nobody is signed in.
    kit::ScreenRegistry::shared().setLoginGate([](ui::ViewController& caller) {
      if (model::User::currentUser()) return false;
      if (auto* nav = caller.navigationController()) nav->pushViewController(ui::make<kit::StandInVC>("登录"), true);
      return true;
    });
    driver = std::make_unique<ui::testing::Driver>();
    api::APIClient::setTransportForTesting(nullptr);
    auto transport = std::make_shared<base::http::CurlTransport>();
    provider = std::make_shared<services::PaymentProvider>(transport, services::PaymentProvider::baseURLFromSettings());
    confirmer = std::make_shared<services::FakePaymentConfirmer>(true);
    services::AlipaySDK::setDefaultService(std::make_shared<services::DesktopAlipaySDK>(provider, confirmer));
    auto wx = std::make_shared<services::DesktopWXApi>(provider, confirmer);
    wx->registerApp(settings.value("wechatAppId", ""), "Quillmax");
    services::WXApi::setShared(wx);
#endif
  }
  void TearDown() override {
    driver.reset();
    services::AlipaySDK::setDefaultService(nullptr);
    services::WXApi::setShared(nullptr);
    kit::ScreenRegistry::shared().reset();
    model::Store::resetShared();
    base::UserDefaults::resetStandard();
  }

  static sandbox::testing::SandboxProcess& sb() { return sandbox::testing::sharedSandbox(); }

  // Signs the demo member in through the client.
  void logIn() {
    bool done = false;
    api::APIObjectPtr reply;
    api::APIClient::sharedClient().loginWithTag("LoginVC", std::string("13700137000"), std::string("demo1234"),
                                                [&](api::APIObjectPtr r) {
                                                  reply = r;
                                                  done = true;
                                                });
    ASSERT_TRUE(driver->waitFor([&] { return done; }, 30));
    ASSERT_EQ(reply->status, "y") << reply->infoText().value_or("");
    ASSERT_TRUE(model::User::currentUser());
  }
  std::string memberId() const { return model::User::currentUser()->iD.value_or(""); }

  // A navigation stack of plain screens with `screen` on top, shown in the key window.
  std::shared_ptr<ui::NavigationController> showStack(std::vector<ui::ViewControllerPtr> below,
                                                      ui::ViewControllerPtr screen) {
    auto nav = ui::make<ui::NavigationController>();
    // As the application styles its stacks: an opaque bar, screens below it.
    UINavigationController_Custom::loadCustomStyleWithColor(*nav, kit::kThemeColor);
    below.push_back(std::move(screen));
    nav->setViewControllers(below);
    driver->show(nav);
    driver->settle();
    return nav;
  }

  bool waitFor(const std::function<bool()>& cond, double timeout = 30) { return driver->waitFor(cond, timeout); }
  bool waitForHud(const std::string& text, double timeout = 30) {
    return waitFor([&] { return ui::ProgressHUD::status() == text; }, timeout);
  }

  // The fields of the requests sent to a path, oldest first.
  std::vector<nlohmann::json> requestsTo(const std::string& path) {
    std::vector<nlohmann::json> found;
    for (const auto& entry : sb().requestLog())
      if (entry.value("path", "").find(path) != std::string::npos) found.push_back(entry.value("fields", nlohmann::json()));
    return found;
  }
  sandbox::testing::HttpReply server(const std::string& path, base::Fields fields) const {
    return sb().post(path, std::move(fields));
  }

  base::testing::TempHome home{"food"};
  nlohmann::json settings;
  std::unique_ptr<ui::testing::Driver> driver;
  std::shared_ptr<services::PaymentProvider> provider;
  std::shared_ptr<services::FakePaymentConfirmer> confirmer;
};

}  // namespace food::testing
