/*
 * Starts the push SDK at launch and holds the desktop implementation. startPushService reads the
 * app key from settings and starts the SDK. It then registers either with category settings or
 * with a plain types mask, choosing by comparing the system version text against "8.0", and turns
 * logging on last. DesktopPushSDK keeps state between these calls: registration does nothing
 * unless startWithAppkey got a non-empty key, and its log lines are written only after
 * setLogEnabled(true). The order of calls therefore changes what happens.
 */
#include "services/push.h"

#include "base/log.h"
#include "base/settings.h"
#include "services/installed.h"

namespace services {
namespace {

// ASCII digits only, independent of locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A token shown only by its first characters.
std::string masked(const std::string& token) { return token.size() <= 4 ? "…" : token.substr(0, 4) + "…"; }

}  // namespace

PushSDK& PushSDK::shared() { return Installed<PushSDK, RecordingPushSDK>::get(); }
void PushSDK::setShared(std::shared_ptr<PushSDK> sdk) { Installed<PushSDK, RecordingPushSDK>::set(std::move(sdk)); }

std::optional<std::string> pushAppKey() { return base::Settings::shared().text("pushAppKey"); }

// Walks both texts together. Where both stand on a digit, whole digit runs are compared by value;
// otherwise single bytes are compared. Example "8.10" vs "8.9": 8 equals 8 and '.' equals '.',
// then the run "10" is longer than "9", so the result is 1.
int compareVersions(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compare the two digit runs by value: without leading zeros, the longer is larger.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      // Leading zeros are already skipped, so "08" and "8" give the same run. A run of only zeros
      // becomes empty and equals any other zero run.
      size_t si = i, sj = j;
      while (i < a.size() && isDigit(a[i])) ++i;
      while (j < b.size() && isDigit(b[j])) ++j;
      std::string_view ra = a.substr(si, i - si), rb = b.substr(sj, j - sj);
      // With no leading zeros, the longer run is the larger number; runs of equal length compare
      // correctly as text.
      if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
      if (int c = ra.compare(rb); c != 0) return c < 0 ? -1 : 1;
      continue;
    }
    // Bytes are compared as unsigned, so UTF-8 bytes sort above ASCII.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i, ++j;
  }
  // When one text runs out first, the longer one is larger: "8.0.1" is above "8.0", and "" is
  // below "8.0".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

UserNotificationSettings remoteNotificationSettings() {
  UserNotificationAction accept{"action1_identifier", "Accept", UserNotificationActivationMode::Foreground, false,
                                false};
  UserNotificationAction reject{"action2_identifier", "Reject", UserNotificationActivationMode::Background, true, true};
  // 1 | 2 | 4, the mask 7.
  return {UserNotificationTypeBadge | UserNotificationTypeSound | UserNotificationTypeAlert,
          {{"category1", {accept, reject}}}};
}

void startPushService(PushSDK& sdk, const ui::LaunchOptions& launchOptions, const std::string& systemVersion) {
  // A missing setting passes an empty key, which DesktopPushSDK treats as not started.
  sdk.startWithAppkey(pushAppKey().value_or(""), launchOptions);
  if (compareVersions(systemVersion, "8.0") >= 0) {
    sdk.registerForRemoteNotifications(remoteNotificationSettings());
  } else {
    sdk.registerForRemoteNotificationTypes(UserNotificationTypeBadge | UserNotificationTypeSound |
                                           UserNotificationTypeAlert);
  }
  // Logging comes last, so at startup the desktop SDK writes no registration line.
  sdk.setLogEnabled(true);
}

// ---------------------------------------------------------------- desktop

void DesktopPushSDK::log(const std::string& line) const {
  if (log_) base::logLine("push: " + line);
}

void DesktopPushSDK::startWithAppkey(const std::string& appKey, const ui::LaunchOptions& launchOptions) {
  (void)launchOptions;
  // Starting again with an empty key turns the SDK off.
  started_ = !appKey.empty();
  // Written whatever the log setting is, and without any key.
  if (!started_) base::logLine("push: no \"pushAppKey\" setting; remote notifications stay off");
}

void DesktopPushSDK::registerForRemoteNotifications(const UserNotificationSettings& settings) {
  // The desktop uses only the mask; the categories are dropped.
  registerForRemoteNotificationTypes(settings.types);
}

void DesktopPushSDK::registerForRemoteNotificationTypes(unsigned types) {
  // Before a successful start nothing is registered, so the application is never asked for a
  // device token.
  if (!started_) return;
  ui::Application::shared().registerForRemoteNotifications();
  log("registered for notification types " + std::to_string(types));
}

void DesktopPushSDK::registerDeviceToken(const std::string& deviceToken) {
  token_ = deviceToken;
  // Only the first four characters are shown: "a1b2c3d4e5f6a7b8" is logged as "a1b2…", and a token
  // of four or fewer characters as "…" alone.
  log("device token " + masked(deviceToken) + " registered");
}

void DesktopPushSDK::didReceiveRemoteNotification(const nlohmann::json& userInfo) {
  // Only the number of top-level fields is logged (0 for a non-object), never the content.
  log("notification received (" + std::to_string(userInfo.is_object() ? userInfo.size() : 0) + " fields)");
  if (handler_) handler_(userInfo);
}

}  // namespace services
