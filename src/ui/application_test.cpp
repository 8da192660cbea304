/*
 * Tests Application through the testing Driver. A recording delegate logs each callback as a line,
 * so tests compare the exact sequence for life-cycle changes, incoming URLs and push registration.
 * A table of URLs checks which ones openURL accepts and which numbers reach the opener. A last
 * case reads the system version from settings controlled by environment variables and checks the
 * main screen's bounds and scale.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/settings.h"
#include "ui/device.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

using Lines = std::vector<std::string>;

// Overrides applicationHandleOpenURL rather than applicationOpenURL, so the URL test also covers
// the default forwarding between the two.
class RecordingDelegate : public ApplicationDelegate {
 public:
  bool applicationDidFinishLaunchingWithOptions(Application&, const LaunchOptions& options) override {
    log.push_back("didFinishLaunching " + options.dump());
    return true;
  }
  void applicationDidBecomeActive(Application&) override { log.push_back("didBecomeActive"); }
  void applicationWillResignActive(Application&) override { log.push_back("willResignActive"); }
  void applicationDidEnterBackground(Application&) override { log.push_back("didEnterBackground"); }
  void applicationWillEnterForeground(Application&) override { log.push_back("willEnterForeground"); }
  void applicationWillTerminate(Application&) override { log.push_back("willTerminate"); }
  bool applicationHandleOpenURL(Application&, const std::string& url) override {
    log.push_back("handleOpenURL " + url);
    return true;
  }
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::string& token) override {
    log.push_back("token " + token);
  }
  void applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) override {
    log.push_back("registration failed " + error);
  }
  void applicationDidReceiveRemoteNotification(Application&, const nlohmann::json& info) override {
    log.push_back("notification " + info.dump());
  }
  Lines log;
};

TEST(Application, LifeInThePlatformsOrder) {
  testing::Driver driver;
  auto delegate = std::make_shared<RecordingDelegate>();
  // options.dump() writes compact JSON, so the first log line ends with {"remote":1}.
  Application& app = driver.launch(delegate, {{"remote", 1}});
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  // enterBackground logs willResignActive and didEnterBackground; enterForeground logs
  // willEnterForeground and didBecomeActive.
  app.enterBackground();
  app.enterForeground();
  app.resignActive();
  app.becomeActive();
  app.becomeActive();  // already active: nothing
  app.terminate();
  EXPECT_EQ(delegate->log, (Lines{"didFinishLaunching {\"remote\":1}", "didBecomeActive", "willResignActive",
                                  "didEnterBackground", "willEnterForeground", "didBecomeActive", "willResignActive",
                                  "didBecomeActive", "willTerminate"}));
}

TEST(Application, DeliversURLsAndPushCallbacksToTheDelegate) {
  testing::Driver driver;
  auto delegate = std::make_shared<RecordingDelegate>();
  Application& app = driver.launch(delegate);
  // Drops the launch lines so that only what follows is compared.
  delegate->log.clear();
  EXPECT_TRUE(driver.openURL("alisdktogoappQuillmax://safepay/?x=1", "com.pay"));
  app.registerForRemoteNotifications();
  EXPECT_TRUE(app.remoteNotificationRegistrationRequested());
  // The token bytes are passed through unchanged into the log line.
  app.didRegisterForRemoteNotifications("\x01\x02");
  app.didFailToRegisterForRemoteNotifications("no network");
  driver.receiveRemoteNotification({{"aps", {{"alert", "hi"}}}});
  EXPECT_EQ(delegate->log, (Lines{"handleOpenURL alisdktogoappQuillmax://safepay/?x=1", "token \x01\x02",
                                  "registration failed no network", "notification {\"aps\":{\"alert\":\"hi\"}}"}));
}

// The refused cases cover other schemes, text without a scheme, an empty number, a number with no
// digits and a number with letters.
TEST(Application, OpensWebPagesAndCallsAndRefusesOtherSchemes) {
  testing::Driver driver;
  Application& app = Application::shared();
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"http://example.com/a", true}, {"HTTPS://example.com", true}, {"tel:10086", true},
      {"telprompt://0571-8888%208888", true}, {"telprompt:+86(571)1234", true},
      {"mailto:a@b.c", false}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
      {"tel:", false}, {"telprompt://call-me", false}, {"tel:123;rm -rf", false}, {"example.com", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.canOpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
  }
  EXPECT_EQ(driver.openedURLs(), (Lines{"http://example.com/a", "HTTPS://example.com", "tel:10086",
                                        "telprompt://0571-8888%208888", "telprompt:+86(571)1234"}));
  // Only the decoded numbers reach the opener, with the scheme, any "//" and %20 already handled.
  EXPECT_EQ(driver.calledNumbers(), (Lines{"10086", "0571-8888 8888", "+86(571)1234"}));
}

TEST(Device, SystemVersionComesFromSettings) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps runs in separate processes apart.
  fs::path home = fs::temp_directory_path() / ("quill-ui-device-" + std::to_string(::getpid()));
  fs::create_directories(home);
  ::setenv("QUILLMAX_HOME", home.c_str(), 1);
  ::unsetenv("QUILLMAX_SYSTEM_VERSION");
  base::Settings::reload();
  // With the version variable unset, "8.0" is expected.
  EXPECT_EQ(Device::currentDevice().systemVersion(), "8.0");
  ::setenv("QUILLMAX_SYSTEM_VERSION", "10.0", 1);
  base::Settings::reload();
  EXPECT_EQ(Device::currentDevice().systemVersion(), "10.0");
  ::unsetenv("QUILLMAX_SYSTEM_VERSION");
  ::unsetenv("QUILLMAX_HOME");
  // Reloading after unsetting the variables keeps later tests from seeing this test's settings.
  base::Settings::reload();
  fs::remove_all(home);

  // Expected to be 375x667 at scale 2.
  EXPECT_EQ(Screen::mainScreen().bounds(), (Rect{0, 0, 375, 667}));
  EXPECT_EQ(Screen::mainScreen().scale(), 2);
}

}  // namespace
}  // namespace ui
