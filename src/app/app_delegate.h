#pragma once

#include <memory>
#include <string>

#include "app/screens.h"
#include "ui/application.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace app {

// The object the application talks to. At launch it makes the window, styles the progress HUD, marks
// the start-up advertisement due, registers with the WeChat SDK and starts the push service, builds the
// login stack and the five tabs (navigation bars in the theme colour) and shows the tab bar. At the
// first activation it lays the start-up advertisement over the window, once per process. It hands the
// URLs the application is opened with to the payment SDKs and the push callbacks to the push SDK.
class AppDelegate : public ui::ApplicationDelegate {
 public:
  bool applicationDidFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& options) override;
  void applicationDidBecomeActive(ui::Application& application) override;
  bool applicationHandleOpenURL(ui::Application& application, const std::string& url) override;
  bool applicationOpenURL(ui::Application& application, const std::string& url, const std::string& sourceApplication,
                          const nlohmann::json& annotation) override;
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                                   const std::string& deviceToken) override;
  void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application& application,
                                                                   const std::string& error) override;
  void applicationDidReceiveRemoteNotification(ui::Application& application, const nlohmann::json& userInfo) override;

  // Starts the push SDK with the launch options and registers for remote notifications.
  void umengTrackWithOptions(const ui::LaunchOptions& launchOptions);
  // Builds the login stack and the tabs when missing, and makes the tabs the window's root.
  void loadSubVC();
  // Lays the start-up advertisement over the window.
  void loadAdView();
  // Swap the window's root between the tabs and the login stack (nothing in the application does).
  void enterMainVC();
  void enterLoginVC();

  bool adViewNeedShow() const { return adViewNeedShow_; }
  const std::shared_ptr<ui::Window>& window() const { return window_; }
  const std::shared_ptr<AdStartView>& adView() const { return adView_; }
  const std::shared_ptr<ui::TabBarController>& tabVC() const { return tabVC_; }
  const std::shared_ptr<ui::NavigationController>& loginNavVC() const { return loginNavVC_; }

  // The WeChat SDK's description of the application.
  static constexpr const char* kWeChatDescription = "sdk 1.6";

 private:
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<AdStartView> adView_;
  std::shared_ptr<ui::TabBarController> tabVC_;
  std::shared_ptr<ui::NavigationController> loginNavVC_;
  bool adViewNeedShow_ = false;
};

// The host of a URL ("alisdktogoappQuillmax://safepay/?…" -> "safepay"); empty when it has none.
std::string urlHost(const std::string& url);

}  // namespace app
