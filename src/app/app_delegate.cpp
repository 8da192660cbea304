/*
 * Runs the application's lifecycle. At launch it registers the screens, builds the window,
 * registers with WeChat, starts the push service and shows the tab interface. On the first
 * activation it lays the start ad over the window. URLs the app opens go to the Alipay handlers
 * and then to WeChat, and push registration and notifications go to the push SDK. The login and
 * tab stacks are built lazily and kept, so enterMainVC and enterLoginVC only swap the window's
 * root.
 */
#include "app/app_delegate.h"

#include "base/log.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "services/alipay.h"
#include "services/alipay_result.h"
#include "services/push.h"
#include "services/wechat.h"
#include "ui/device.h"
#include "ui/image.h"
#include "ui/progress_hud.h"
#include "ui/tab_bar.h"

namespace app {
namespace {

// Every tab and the login screen get a navigation stack styled with the theme colour.
std::shared_ptr<ui::NavigationController> themedStack(ui::ViewControllerPtr root) {
  auto nav = ui::make<ui::NavigationController>(std::move(root));
  UINavigationController_Custom::loadCustomStyleWithColor(*nav, kit::kThemeColor);
  return nav;
}

}  // namespace

std::string urlHost(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
  return authority;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions& options) {
  registerScreens(kit::ScreenRegistry::shared());

  window_ = ui::make<ui::Window>(ui::Screen::mainScreen().bounds());
  window_->setBackgroundColor(ui::Color::whiteColor());
  ui::ProgressHUD::setBackgroundColor(ui::Color::white(0.8f, 1));
  // This makes the first applicationDidBecomeActive after launch show the ad once.
  adViewNeedShow_ = true;

  auto appId = services::wechatAppId();
  // Without the setting, registration is tried with an empty id. A failure is only logged, and
  // launch goes on.
  if (!services::WXApi::shared().registerApp(appId.value_or(""), kWeChatDescription)) {
    base::logLine("WeChat: no \"wechatAppId\" setting; WeChat Pay stays off");
  }
  umengTrackWithOptions(options);

  // Runs before makeKeyAndVisible so that the window already has a root when it is first shown.
  loadSubVC();
  window_->makeKeyAndVisible();
  return true;
}

void AppDelegate::umengTrackWithOptions(const ui::LaunchOptions& launchOptions) {
  services::startPushService(services::PushSDK::shared(), launchOptions, ui::Device::currentDevice().systemVersion());
}

// The login stack is built here too but is not shown. Stacks that already exist are reused, which
// is why enterLoginVC can rely on loginNavVC_ once tabVC_ exists.
void AppDelegate::loadSubVC() {
  if (!loginNavVC_) loginNavVC_ = themedStack(makeLoginVC());
  if (!tabVC_) {
    std::vector<ui::ViewControllerPtr> stacks;
    for (const TabRoot& tab : tabRoots()) {
      auto root = tab.make();
      root->setTabBarItem(ui::make<ui::TabBarItem>(tab.title, ui::Image::named(tab.image),
                                                   ui::Image::named(tab.selectedImage)));
      stacks.push_back(themedStack(std::move(root)));
    }
    tabVC_ = ui::make<ui::TabBarController>();
    tabVC_->setViewControllers(std::move(stacks));
  }
  window_->setRootViewController(tabVC_);
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
  // Later activations return at once, so the ad shows only once per launch.
  if (!adViewNeedShow_) return;
  loadAdView();
  adViewNeedShow_ = false;
}

void AppDelegate::loadAdView() {
  // The ad view is created once and reused. It is brought to the front each time, so it covers the
  // window's other subviews.
  if (!adView_) {
    adView_ = ui::make<AdStartView>(window_->bounds());
    adView_->setBackgroundColor(ui::Color::red());
    window_->addSubview(adView_);
  }
  adView_->loadAdImage();
  window_->bringSubviewToFront(adView_.get());
}

bool AppDelegate::applicationOpenURL(ui::Application& application, const std::string& url, const std::string&,
                                     const nlohmann::json&) {
  const std::string host = urlHost(url);
  auto& alipay = services::AlipaySDK::defaultService();
  if (host == "safepay") {
    // Anyone can open the application with such a URL: what it says is shown, never acted on.
    alipay.processOrderWithPaymentResult(url, [url](const nlohmann::json&) {
      services::AlipayReturnMessage message = services::alipayReturnMessage(url);
      if (message.success) {
        ui::ProgressHUD::showSuccessWithStatus(message.text);
      } else {
        ui::ProgressHUD::showErrorWithStatus(message.text);
      }
    });
  }
  auto logResult = [](const nlohmann::json& result) { base::logLine(services::alipayAuthResultLogLine(result)); };
  // A "safepay" URL is also passed to the v2 auth processing and a "platformapi" URL to the older
  // one. Both results are only logged.
  if (host == "safepay") {
    alipay.processAuthV2Result(url, logResult);
  } else if (host == "platformapi") {
    alipay.processAuthResult(url, logResult);
  }
  // Every URL, whatever its host, is also given to WeChat, and WeChat's answer is what this method
  // returns.
  return applicationHandleOpenURL(application, url);
}

bool AppDelegate::applicationHandleOpenURL(ui::Application&, const std::string& url) {
  return services::WXApi::shared().handleOpenURL(url, &services::WXApiManager::sharedManager());
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                              const std::string& deviceToken) {
  services::PushSDK::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application&,
                                                                              const std::string& error) {
  base::logLine("application:didFailToRegisterForRemoteNotificationsWithError: " + error);
}

void AppDelegate::applicationDidReceiveRemoteNotification(ui::Application&, const nlohmann::json& userInfo) {
  services::PushSDK::shared().didReceiveRemoteNotification(userInfo);
}

void AppDelegate::enterMainVC() {
  // loadSubVC sets the tab controller as the root, and the next line sets it again. The check only
  // makes sure the stacks are built.
  if (!tabVC_) loadSubVC();
  window_->setRootViewController(tabVC_);
  window_->reloadInputViews();
}

void AppDelegate::enterLoginVC() {
  // Building through loadSubVC is also what creates loginNavVC_, and the tab root that loadSubVC
  // sets is then replaced by the login stack.
  if (!tabVC_) loadSubVC();
  window_->setRootViewController(loginNavVC_);
  window_->reloadInputViews();
}

}  // namespace app
