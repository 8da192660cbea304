#pragma once
// Test support for the shop screens: the sandbox on a free port with the client's settings, the demo
// member signed in, the payment apps' desktop stand-ins talking to the sandbox's provider, and a
// headless driver. Header only; include it from tests alone.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/http/curl_transport.h"
#include "base/testing/temp_home.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/mapping.h"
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

namespace shop::testing {

class ShopScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QUILLMAX_SANDBOX_BINARY
    GTEST_SKIP() << "quillmax-sandbox is not part of this build";
#else
    settings = sb().clientSettings();
    for (auto it = settings.begin(); it != settings.end(); ++it)
      if (it->is_string()) home.setSetting(it.key(), it->get<std::string>());
    sb().postRaw("/__sandbox/reset", "{}", "application/json");
    model::Store::resetShared();
    kit::ScreenRegistry::shared().reset();
    driver = std::make_unique<ui::testing::Driver>();
    // The sandbox dates flash sales from the real present.
    driver->clock().set(double(std::time(nullptr)));
    driver->clock().setDeviceZone(base::RealClock().deviceZone());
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
  }

  static sandbox::testing::SandboxProcess& sb() { return sandbox::testing::sharedSandbox(); }

  // The goods of a list type as models.
  model::Models<model::GoodsThumb> goodsModelsOfType(const std::string& type) {
    return model::listFromJSON<model::GoodsThumb>(goodsOfType(type)).value_or(model::Models<model::GoodsThumb>{});
  }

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
    // Styled as the application styles its stacks: screens start below the opaque bar.
    UINavigationController_Custom::loadCustomStyleWithColor(*nav, kit::kThemeColor);
    below.push_back(std::move(screen));
    nav->setViewControllers(below);
    driver->show(nav);
    driver->settle();
    return nav;
  }

  // Waits (real time, bounded) for the condition, running replies as they come.
  bool waitFor(const std::function<bool()>& cond, double timeout = 30) { return driver->waitFor(cond, timeout); }
  bool waitForHud(const std::string& text, double timeout = 30) {
    return waitFor([&] { return ui::ProgressHUD::status() == text; }, timeout);
  }

  // Server-side helpers through the sandbox directly.
  sandbox::testing::HttpReply server(const std::string& path, base::Fields fields) const {
    return sb().post(path, std::move(fields));
  }
  // Puts goods into the member's cart and returns the cart lines (cash cart, or points with type "2").
  nlohmann::json addToCart(const std::string& productId, int num, bool points = false) {
    base::Fields f = {{"member_id", memberId()}, {"product_id", productId}, {"num", std::to_string(num)}};
    if (points) f["type"] = "2";
    auto r = server("/app/cart/inst_cart_product", f);
    EXPECT_EQ(r.statusText(), "y") << r.body;
    base::Fields l = {{"member_id", memberId()}};
    if (points) l["type"] = "2";
    return server("/app/cart/cart_list", l).json["cart"];
  }
  nlohmann::json orders() { return server("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json; }
  std::string defaultAddressId() {
    auto r = server("/app/address/default_address", {{"member_id", memberId()}});
    return r.json["address"]["id"].is_string() ? r.json["address"]["id"].get<std::string>()
                                                : r.json["address"]["id"].dump();
  }
  // The goods of a list type, as the catalogue shows them.
  nlohmann::json goodsOfType(const std::string& type) {
    return server("/app/products_app/products", {{"typeid", type}, {"offset", "0"}, {"limit", "20"}}).json["products"];
  }
  size_t requestsTo(const std::string& path) {
    size_t n = 0;
    for (const auto& entry : sb().requestLog())
      if (entry.value("path", "").find(path) != std::string::npos) ++n;
    return n;
  }

  base::testing::TempHome home{"shop"};
  nlohmann::json settings;
  std::unique_ptr<ui::testing::Driver> driver;
  std::shared_ptr<services::PaymentProvider> provider;
  std::shared_ptr<services::FakePaymentConfirmer> confirmer;
};

}  // namespace shop::testing
