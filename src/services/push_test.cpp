/*
 * Tests the version comparison, the registration path startPushService picks for each system
 * version, and the desktop SDK's log. The registration test uses a temporary home holding the
 * pushAppKey setting and a fresh RecordingPushSDK for each version, so each one records a single
 * start. The last test captures stderr over a whole sequence of calls and then searches it for the
 * token, the payload text and the key.
 */
#include "services/push.h"

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

TEST(PushTest, VersionsCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"10.0", "8.0", 1}, {"8.0", "8.0", 0},  {"7.1", "8.0", -1}, {"8.0.1", "8.0", 1},
      {"8.10", "8.9", 1}, {"08.0", "8.0", 0}, {"9", "10", -1},    {"", "8.0", -1},
  };
  for (const auto& c : cases) {
    int r = compareVersions(c.a, c.b);
    // Only the sign is checked: (r > 0) - (r < 0) turns any result into -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(PushTest, RegistersByTheSystemVersion) {
  base::testing::TempHome home;
  home.setSetting("pushAppKey", "0123456789abcdef01234567");
  // Two versions at or above "8.0" and one below it.
  for (const char* version : {"10.0", "8.0", "7.1"}) {
    RecordingPushSDK sdk;
    startPushService(sdk, {{"launch", 1}}, version);
    EXPECT_EQ(sdk.appKey, "0123456789abcdef01234567") << version;
    EXPECT_EQ(sdk.launchOptions, nlohmann::json({{"launch", 1}}));
    EXPECT_EQ(sdk.logEnabled, true);
    // The expected path is chosen with compareVersions itself, which the first test covers.
    if (compareVersions(version, "8.0") >= 0) {
      ASSERT_EQ(sdk.registeredSettings.size(), 1u) << version;
      EXPECT_TRUE(sdk.registeredTypes.empty()) << version;
    } else {
      EXPECT_TRUE(sdk.registeredSettings.empty()) << version;
      // 7 is the badge, sound and alert mask.
      EXPECT_EQ(sdk.registeredTypes, std::vector<unsigned>{7}) << version;
    }
  }

  UserNotificationSettings settings = remoteNotificationSettings();
  EXPECT_EQ(settings.types, 7u);
  ASSERT_EQ(settings.categories.size(), 1u);
  const auto& category = settings.categories[0];
  EXPECT_EQ(category.identifier, "category1");
  ASSERT_EQ(category.actions.size(), 2u);
  EXPECT_EQ(category.actions[0], (UserNotificationAction{"action1_identifier", "Accept",
                                                         UserNotificationActivationMode::Foreground, false, false}));
  EXPECT_EQ(category.actions[1], (UserNotificationAction{"action2_identifier", "Reject",
                                                         UserNotificationActivationMode::Background, true, true}));
}

TEST(PushTest, TheDesktopStandInNeverLogsTokensOrPayloads) {
  ui::testing::Driver driver;
  DesktopPushSDK sdk;
  std::vector<nlohmann::json> received;
  sdk.setNotificationHandler([&](const nlohmann::json& userInfo) { received.push_back(userInfo); });

  ::testing::internal::CaptureStderr();
  // Logging is still off during the start and the registration; only the token and notification
  // calls below run with it on.
  sdk.startWithAppkey("0123456789abcdef01234567", {});
  sdk.registerForRemoteNotifications(remoteNotificationSettings());
  sdk.setLogEnabled(true);
  sdk.registerDeviceToken("a1b2c3d4e5f6a7b8");
  nlohmann::json note = {{"aps", {{"alert", "你的订单已发货"}}}, {"order", "Q42"}};
  sdk.didReceiveRemoteNotification(note);
  std::string log = ::testing::internal::GetCapturedStderr();

  // Registration reached the application even though nothing was logged for it.
  EXPECT_TRUE(driver.application().remoteNotificationRegistrationRequested());
  EXPECT_EQ(sdk.deviceToken(), "a1b2c3d4e5f6a7b8");
  EXPECT_EQ(received, std::vector<nlohmann::json>{note});
  EXPECT_EQ(log.find("a1b2c3d4e5f6a7b8"), std::string::npos) << log;
  EXPECT_EQ(log.find("你的订单已发货"), std::string::npos) << log;
  // Searching for the key's first sixteen characters also catches any partial print of it.
  EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos) << log;
  // The masked token shows that the log was written, so the absences checked above mean something.
  EXPECT_NE(log.find("a1b2…"), std::string::npos) << log;
}

}  // namespace
}  // namespace services
