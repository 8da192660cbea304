#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/application.h"

namespace services {

// Remote-notification kinds, as a mask.
enum UserNotificationType : unsigned {
  UserNotificationTypeNone = 0,
  UserNotificationTypeBadge = 1,
  UserNotificationTypeSound = 2,
  UserNotificationTypeAlert = 4,
};

enum class UserNotificationActivationMode { Foreground = 0, Background = 1 };

struct UserNotificationAction {
  std::string identifier, title;
  UserNotificationActivationMode activationMode = UserNotificationActivationMode::Foreground;
  bool authenticationRequired = false;
  bool destructive = false;
  bool operator==(const UserNotificationAction&) const = default;
};

// A category with its actions for the default action context, in order.
struct UserNotificationCategory {
  std::string identifier;
  std::vector<UserNotificationAction> actions;
  bool operator==(const UserNotificationCategory&) const = default;
};

struct UserNotificationSettings {
  unsigned types = UserNotificationTypeNone;
  std::vector<UserNotificationCategory> categories;
  bool operator==(const UserNotificationSettings&) const = default;
};

// The push-notification service's SDK. Main thread only.
class PushSDK {
 public:
  virtual ~PushSDK() = default;

  // The installed SDK (the recording fake until the program installs the desktop one).
  static PushSDK& shared();
  static void setShared(std::shared_ptr<PushSDK> sdk);

  virtual void startWithAppkey(const std::string& appKey, const ui::LaunchOptions& launchOptions) = 0;
  // Systems from 8.0 on register settings with categories; older ones a types mask.
  virtual void registerForRemoteNotifications(const UserNotificationSettings& settings) = 0;
  virtual void registerForRemoteNotificationTypes(unsigned types) = 0;
  virtual void setLogEnabled(bool enabled) = 0;
  virtual void registerDeviceToken(const std::string& deviceToken) = 0;
  virtual void didReceiveRemoteNotification(const nlohmann::json& userInfo) = 0;
};

// The setting "pushAppKey"; nullopt when it is not set.
std::optional<std::string> pushAppKey();

// Compares two version texts as the platform's numeric search does: runs of digits by their value,
// everything else character by character ("10.0" is above "8.0"). Negative, zero or positive.
int compareVersions(std::string_view a, std::string_view b);

// Types 7 (badge, sound, alert) with the category "category1": "action1_identifier" ("Accept", in
// the foreground), then "action2_identifier" ("Reject", in the background, authentication required,
// destructive).
UserNotificationSettings remoteNotificationSettings();

// Starts the SDK with the "pushAppKey" setting and the launch options, registers for remote
// notifications as the system version allows (settings from "8.0" on, else the types mask 7), and turns
// the SDK's log on.
void startPushService(PushSDK& sdk, const ui::LaunchOptions& launchOptions, const std::string& systemVersion);

// The desktop stand-in: there is no push server on a desktop, so it registers with the application
// (which then may report a device token), keeps the token, and hands received notifications to the
// handler. Its log names what happened, never the key, a whole token or a notification's content.
class DesktopPushSDK final : public PushSDK {
 public:
  using Handler = std::function<void(const nlohmann::json& userInfo)>;
  void setNotificationHandler(Handler handler) { handler_ = std::move(handler); }
  bool isStarted() const { return started_; }
  const std::optional<std::string>& deviceToken() const { return token_; }

  void startWithAppkey(const std::string& appKey, const ui::LaunchOptions& launchOptions) override;
  void registerForRemoteNotifications(const UserNotificationSettings& settings) override;
  void registerForRemoteNotificationTypes(unsigned types) override;
  void setLogEnabled(bool enabled) override { log_ = enabled; }
  void registerDeviceToken(const std::string& deviceToken) override;
  void didReceiveRemoteNotification(const nlohmann::json& userInfo) override;

 private:
  void log(const std::string& line) const;
  Handler handler_;
  std::optional<std::string> token_;
  bool started_ = false;
  bool log_ = false;
};

// For tests: records every call.
class RecordingPushSDK final : public PushSDK {
 public:
  std::optional<std::string> appKey;
  ui::LaunchOptions launchOptions;
  std::vector<UserNotificationSettings> registeredSettings;
  std::vector<unsigned> registeredTypes;
  std::optional<bool> logEnabled;
  std::vector<std::string> deviceTokens;
  std::vector<nlohmann::json> notifications;

  void startWithAppkey(const std::string& key, const ui::LaunchOptions& options) override {
    appKey = key;
    launchOptions = options;
  }
  void registerForRemoteNotifications(const UserNotificationSettings& settings) override {
    registeredSettings.push_back(settings);
  }
  void registerForRemoteNotificationTypes(unsigned types) override { registeredTypes.push_back(types); }
  void setLogEnabled(bool enabled) override { logEnabled = enabled; }
  void registerDeviceToken(const std::string& token) override { deviceTokens.push_back(token); }
  void didReceiveRemoteNotification(const nlohmann::json& userInfo) override { notifications.push_back(userInfo); }
};

}  // namespace services
