/*
 * Tests the application delegate through a UI test driver: the launch order and what the delegate
 * has built when each SDK is reached, the five tabs and the login stack, the one-time start-up
 * advertisement, how opened URLs reach the payment SDKs, and how push callbacks reach the push
 * SDK, plus the screen registry and urlHost. Spy SDKs forward every call to recording fakes and
 * append to a shared LaunchLog, so the log shows at which point of launch each SDK was called. The
 * fixture installs the spies as the shared services in SetUp and clears them in TearDown, with the
 * store and screen registry reset around each test.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/testing/temp_home.h"
#include "kit/search_bar_title.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_tvc.h"
#include "kit/theme.h"
#include "model/store.h"
#include "model/user.h"
#include "services/alipay.h"
#include "services/push.h"
#include "services/wechat.h"
#include "shop/goods_detail_vc.h"
#include "shop/my_cart_tvc.h"
#include "ui/progress_hud.h"
#include "ui/testing/driver.h"

namespace app {
namespace {

// Set as the wechatAppId setting; the last URL test builds WeChat's return URL from this same id
// as its scheme, so the two must stay equal.
constexpr const char* kWeChatId = "wx0123456789abcdef";

// What happened at launch, in order, with what the delegate had built by then.
struct LaunchLog {
  // Set by launch() before the driver starts the delegate; state() dereferences it, so no spy may
  // log before launch() runs.
  const AppDelegate* delegate = nullptr;
  std::vector<std::string> events;
  // Snapshots the delegate at the moment a spy is called; for example "window hud ad-due no-tabs"
  // means the window, the HUD style and the ad flag are set but the tabs are not built yet. The
  // HUD part compares the global ProgressHUD background with white 0.8, alpha 1.
  std::string state() const {
    std::string s;
    s += delegate->window() ? "window " : "no-window ";
    s += ui::ProgressHUD::backgroundColor() == ui::Color::white(0.8f, 1) ? "hud " : "no-hud ";
    s += delegate->adViewNeedShow() ? "ad-due " : "ad-not-due ";
    s += delegate->tabVC() ? "tabs" : "no-tabs";
    return s;
  }
};

// Logs registerApp with its description and the delegate's state, then forwards every call to the
// recording fake, which the tests read for the app id and opened URLs.
class SpyWXApi : public services::WXApi {
 public:
  explicit SpyWXApi(LaunchLog& log) : log_(log) {}
  bool registerApp(const std::string& appid, const std::string& appdesc) override {
    log_.events.push_back("wechat " + appdesc + ": " + log_.state());
    return inner.registerApp(appid, appdesc);
  }
  bool handleOpenURL(const std::string& url, services::WXApiDelegate* delegate) override {
    return inner.handleOpenURL(url, delegate);
  }
  bool sendReq(const services::BaseReq& req) override { return inner.sendReq(req); }
  services::RecordingWXApi inner;

 private:
  // Refers into the fixture's log, which is declared before the spies and so is constructed before
  // them.
  LaunchLog& log_;
};

// Logs the start and whichever registration path launch takes; the launch test expects the
// settings path and the old-system test the types mask.
class SpyPushSDK : public services::PushSDK {
 public:
  explicit SpyPushSDK(LaunchLog& log) : log_(log) {}
  void startWithAppkey(const std::string& key, const ui::LaunchOptions& options) override {
    log_.events.push_back("push start: " + log_.state());
    inner.startWithAppkey(key, options);
  }
  void registerForRemoteNotifications(const services::UserNotificationSettings& settings) override {
    log_.events.push_back("push settings");
    inner.registerForRemoteNotifications(settings);
  }
  void registerForRemoteNotificationTypes(unsigned types) override {
    log_.events.push_back("push types");
    inner.registerForRemoteNotificationTypes(types);
  }
  void setLogEnabled(bool enabled) override { inner.setLogEnabled(enabled); }
  void registerDeviceToken(const std::string& token) override { inner.registerDeviceToken(token); }
  void didReceiveRemoteNotification(const nlohmann::json& userInfo) override {
    inner.didReceiveRemoteNotification(userInfo);
  }
  services::RecordingPushSDK inner;

 private:
  LaunchLog& log_;
};

// Percent-escapes every byte but the unreserved ones, as a payment app writes its return URL.
std::string escaped(const std::string& text) {
  std::string out;
  // Works byte by byte, so a multi-byte UTF-8 character becomes several %XX triplets, and "=", "{"
  // and quotes are escaped too.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      char buf[4];
      // "%%" writes a literal percent and "%02X" two upper-case hex digits; the 4-byte buffer
      // holds those three characters and the terminator.
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

class AppDelegateTest : public ::testing::Test {
 protected:
  // Settings are written into the temporary home before launch reads them, and the shared store
  // and screen registry are reset so nothing from an earlier test carries over.
  void SetUp() override {
    home.setSetting("wechatAppId", kWeChatId);
    home.setSetting("pushAppKey", "0123456789abcdef01234567");
    model::Store::resetShared();
    kit::ScreenRegistry::shared().reset();
    services::WXApi::setShared(wechat);
    services::PushSDK::setShared(push);
    services::AlipaySDK::setDefaultService(alipay);
  }
  // Clears the shared SDK pointers so nothing reaches spies whose log belongs to a destroyed
  // fixture.
  void TearDown() override {
    services::WXApi::setShared(nullptr);
    services::PushSDK::setShared(nullptr);
    services::AlipaySDK::setDefaultService(nullptr);
    kit::ScreenRegistry::shared().reset();
    model::Store::resetShared();
  }
  // Points the log at the delegate before launching, since the spies read it during launch, then
  // advances the driver once so the tests see the delegate as it stands after launch.
  AppDelegate& launch() {
    log.delegate = delegate.get();
    driver.launch(delegate);
    driver.advance(1);
    return *delegate;
  }
  // Keeps only the kind of each recorded Alipay call, in order, so each URL case compares a
  // sequence of call names.
  std::vector<std::string> alipayCalls() const {
    std::vector<std::string> kinds;
    for (const auto& call : alipay->calls()) kinds.push_back(call.kind);
    return kinds;
  }

  base::testing::TempHome home{"app"};
  ui::testing::Driver driver;
  LaunchLog log;
  std::shared_ptr<SpyWXApi> wechat = std::make_shared<SpyWXApi>(log);
  std::shared_ptr<SpyPushSDK> push = std::make_shared<SpyPushSDK>(log);
  std::shared_ptr<services::RecordingAlipaySDK> alipay = std::make_shared<services::RecordingAlipaySDK>();
  std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};

// WeChat registration and then push start happen after the window, HUD style and ad flag are set
// but before the tabs exist, followed by a single settings registration; the rest checks the push
// categories, the window root and each tab.
TEST_F(AppDelegateTest, LaunchesInOrderIntoFiveThemedTabs) {
  auto& app = launch();
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "wechat sdk 1.6: window hud ad-due no-tabs",
                            "push start: window hud ad-due no-tabs",
                            "push settings",
                        }));
  EXPECT_EQ(wechat->inner.appId(), kWeChatId);
  EXPECT_EQ(push->inner.appKey, "0123456789abcdef01234567");
  EXPECT_EQ(push->inner.logEnabled, true);
  ASSERT_EQ(push->inner.registeredSettings.size(), 1u);
  const auto& settings = push->inner.registeredSettings[0];
  EXPECT_EQ(settings.types, 7u);
  ASSERT_EQ(settings.categories.size(), 1u);
  EXPECT_EQ(settings.categories[0].identifier, "category1");
  ASSERT_EQ(settings.categories[0].actions.size(), 2u);
  EXPECT_EQ(settings.categories[0].actions[0].identifier, "action1_identifier");
  EXPECT_EQ(settings.categories[0].actions[1].title, "Reject");
  EXPECT_TRUE(settings.categories[0].actions[1].destructive);

  ASSERT_TRUE(app.window()->isKeyWindow());
  EXPECT_EQ(app.window()->backgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(app.window()->rootViewController(), app.tabVC()) << "the tabs are the root, nobody signed in";
  ASSERT_TRUE(app.loginNavVC());
  EXPECT_EQ(app.loginNavVC()->viewControllers().front()->className(), "LoginVC");
  EXPECT_FALSE(app.loginNavVC()->view()->window()) << "the login stack is built and never shown";

  // Index i in titles, screenTitles and tabs refers to the same tab, in tab-bar order.
  const std::vector<std::string> titles = {"首页", "分类", "特惠", "附近", "我的"};
  // The category, deals and nearby roots show only the search title.
  const std::vector<std::optional<std::string>> screenTitles = {"首页", std::nullopt, std::nullopt, std::nullopt,
                                                                "个人中心"};
  const auto& tabs = app.tabVC()->viewControllers();
  ASSERT_EQ(tabs.size(), titles.size());
  for (size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE(titles[i]);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs[i]);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->tabBarItem()->title(), titles[i]);
    auto& bar = *nav->navigationBar();
    EXPECT_EQ(bar.barTintColor(), kit::kThemeColor);
    EXPECT_EQ(bar.barStyle(), ui::BarStyle::Black);
    EXPECT_FALSE(bar.isTranslucent());
    ASSERT_TRUE(driver.selectTab(titles[i]));
    EXPECT_EQ(driver.topViewController(), nav->viewControllers().front().get()) << "the tab shows its root";
    EXPECT_EQ(driver.topTitle(), screenTitles[i]);
    EXPECT_TRUE(driver.isTextVisible(titles[i])) << "the tab bar names it";
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::SearchBar>(driver.topViewController()->navigationItem().titleView()))
        << "every tab root has the search title";
  }
  EXPECT_EQ(app.loginNavVC()->navigationBar()->barTintColor(), kit::kThemeColor);
}

// A systemVersion of 7.1 sends launch down the older registration path: no settings object, only
// the types mask, with the same value as the settings' types in the launch test.
TEST_F(AppDelegateTest, OldSystemsRegisterTheTypesMask) {
  home.setSetting("systemVersion", "7.1");
  launch();
  EXPECT_TRUE(push->inner.registeredSettings.empty());
  EXPECT_EQ(push->inner.registeredTypes, (std::vector<unsigned>{7}));
}

// After launch the ad flag is cleared and the ad view is the window's frontmost subview, covering
// its bounds. Unhiding it by hand and then cycling background and foreground shows that a second
// activation neither reloads nor replaces it.
TEST_F(AppDelegateTest, TheAdvertisementShowsAtTheFirstActivationOnly) {
  auto& app = launch();
  EXPECT_FALSE(app.adViewNeedShow());
  auto ad = app.adView();
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->superview(), app.window().get());
  EXPECT_EQ(app.window()->subviews().back(), ad) << "in front of the window's views";
  EXPECT_EQ(ad->frame(), app.window()->bounds());
  EXPECT_TRUE(ad->isHidden()) << "no advertisement yet: it hides itself";

  ad->setHidden(false);
  driver.application().enterBackground();
  driver.application().enterForeground();
  driver.settle();
  EXPECT_FALSE(ad->isHidden()) << "a return from the background does not load it again";
  EXPECT_EQ(app.adView(), ad);
}

// Each case dismisses the HUD first and compares only the Alipay calls and WeChat URLs added
// since, so earlier cases cannot affect later ones. Safepay URLs reach the order and auth-v2
// processors, platformapi URLs only the auth processor, and other apps' URLs neither; every URL
// also goes to WeChat, whose false answer is what openURL returns.
TEST_F(AppDelegateTest, PaymentReturnURLsGoToAlipayAndThenToWeChat) {
  launch();
  struct Case {
    const char* name;
    std::string url;
    std::vector<std::string> alipay;
    ui::ProgressHUD::State hud;
    const char* says;
  };
  const std::string safepay = "alisdktogoappQuillmax://safepay/?";
  // The "garbage" case's payload does not decode, and the HUD falls back to its generic error
  // text.
  const std::vector<Case> cases = {
      {"paid", safepay + escaped("resultStatus={9000};memo={支付成功};result={partner=\"1\"}"),
       {"processOrderWithPaymentResult", "processAuthV2Result"}, ui::ProgressHUD::State::Success, "支付成功"},
      {"cancelled", safepay + escaped("resultStatus={6001};memo={用户中途取消};result={}"),
       {"processOrderWithPaymentResult", "processAuthV2Result"}, ui::ProgressHUD::State::Error, "用户中途取消"},
      {"garbage", safepay + "%E4%B8", {"processOrderWithPaymentResult", "processAuthV2Result"},
       ui::ProgressHUD::State::Error, "未知错误。"},
      {"authorisation", "alisdktogoappQuillmax://platformapi/startapp?" + escaped("resultStatus={9000}"),
       {"processAuthResult"}, ui::ProgressHUD::State::Hidden, nullptr},
      {"another app", "otherapp://safepay.example/", {}, ui::ProgressHUD::State::Hidden, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ProgressHUD::dismiss();
    size_t before = alipay->calls().size();
    size_t wechatBefore = wechat->inner.openedURLs().size();
    EXPECT_FALSE(driver.openURL(c.url)) << "WeChat's answer: not one of its URLs";
    driver.settle();
    std::vector<std::string> all = alipayCalls();
    // The start index is converted to a signed type for the iterator offset; the slice holds only
    // this case's calls.
    std::vector<std::string> calls(all.begin() + long(before), all.end());
    EXPECT_EQ(calls, c.alipay);
    ASSERT_EQ(wechat->inner.openedURLs().size(), wechatBefore + 1) << "every URL goes to WeChat too";
    EXPECT_EQ(wechat->inner.openedURLs().back(), c.url);
    EXPECT_EQ(driver.hudState(), c.hud);
    if (c.says) {
      EXPECT_EQ(driver.hudStatus(), c.says);
    }
  }
  // WeChat's own return: its answer is the delegate's.
  EXPECT_TRUE(driver.openURL(std::string(kWeChatId) + "://pay/?ret=0"));
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden) << "a WeChat Pay result reaches no screen";
}

// The token is registered and the notification payload is passed through whole. The registration
// failure adds nothing to what the fake records.
TEST_F(AppDelegateTest, PushCallbacksGoToThePushSDK) {
  launch();
  driver.application().didRegisterForRemoteNotifications("a1b2c3");
  driver.application().didFailToRegisterForRemoteNotifications("no network");
  driver.receiveRemoteNotification({{"aps", {{"alert", "订单已发货"}}}});
  EXPECT_EQ(push->inner.deviceTokens, (std::vector<std::string>{"a1b2c3"}));
  ASSERT_EQ(push->inner.notifications.size(), 1u);
  EXPECT_EQ(push->inner.notifications[0]["aps"]["alert"], "订单已发货");
}

// Without a user, the cart button pushes the login screen and hides the tab bar. After going back
// and signing in, the same button offers a list of carts, and choosing the points cart opens it
// with its type and title.
TEST_F(AppDelegateTest, TheCartOfATabAsksForALoginThenOpensTheChosenCart) {
  auto& app = launch();
  auto* home = app.tabVC()->selectedViewController();
  auto root = std::dynamic_pointer_cast<ui::NavigationController>(ui::shared(home))->viewControllers().front();
  root->navigationItem().rightBarButtonItem()->sendAction();
  driver.advance(1);
  EXPECT_EQ(driver.topTitle(), "登录用户");
  EXPECT_TRUE(app.tabVC()->tabBar()->isHidden());
  ASSERT_TRUE(driver.tapBack());
  driver.advance(1);

  // Signing in here needs only a user with an id passed to updateUserInfo.
  auto user = std::make_shared<model::User>();
  user->iD = "7";
  model::User::updateUserInfo(user);
  root->navigationItem().rightBarButtonItem()->sendAction();
  driver.settle();
  ASSERT_TRUE(driver.tapText("积分购物车"));
  driver.advance(1);
  auto cart = std::dynamic_pointer_cast<shop::MyCartTVC>(ui::shared(driver.topViewController()));
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->bespeakidType(), "669");
  EXPECT_EQ(cart->title(), "积分购物车");
}

// registerScreens fills a fresh registry; each factory must hand its arguments to the screen's
// setters, and the goods thumb must arrive as the same object. The loop also checks that none of
// the four screens has a class name containing StandIn.
TEST(AppScreens, FeatureScreensReplaceTheStandInsAndTakeTheirCallersSetters) {
  ui::testing::Driver driver;
  kit::ScreenRegistry registry;
  registerScreens(registry);
  auto goods = std::make_shared<model::GoodsThumb>();
  auto detail = std::dynamic_pointer_cast<shop::GoodsDetailVC>(registry.goodsDetail(goods, "824"));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->baseItem(), goods) << "shared, not copied";
  EXPECT_EQ(detail->bespeakidType(), "824");
  auto seller = std::dynamic_pointer_cast<merchant::SellerDetailVC>(registry.sellerDetailWithId("12", "961"));
  ASSERT_TRUE(seller);
  EXPECT_EQ(seller->seller()->iD, "12");
  EXPECT_EQ(seller->bespeakid(), "961");
  auto sellers = std::dynamic_pointer_cast<merchant::SellerTVC>(registry.sellerList("960"));
  ASSERT_TRUE(sellers);
  EXPECT_EQ(sellers->bespeakidType(), "960");
  for (const auto& screen : {registry.goodsDetail(goods, "824"), registry.foodList(), registry.foodMenuWithShopId("5"),
                             registry.oilMenu()}) {
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->className().find("StandIn"), std::string::npos) << screen->className();
  }
}

// The cases show the host is the text after "://" up to the next "/", "?" or ":", after any
// "user@", and that it is empty when there is no "://".
TEST(AppScreens, URLHosts) {
  EXPECT_EQ(urlHost("alisdktogoappQuillmax://safepay/?a=1"), "safepay");
  EXPECT_EQ(urlHost("alisdktogoappQuillmax://platformapi?x"), "platformapi");
  EXPECT_EQ(urlHost("http://user@host.test:8080/path"), "host.test");
  EXPECT_EQ(urlHost("no-scheme"), "");
}

}  // namespace
}  // namespace app
