#pragma once

// The fixture of the operation tests: a clean device with a signing key, a manual-clock main loop and
// the shared client sending through a recording transport.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "base/testing/temp_home.h"
#include "model/store.h"
#include "model/user.h"

namespace api::testing {

inline constexpr const char* kKey = "0123456789ABCDEF0123456789ABCDEF";
// The shared client keeps the base URL it was made with, so every test of the binary uses this one.
inline constexpr const char* kBase = "http://api.test/app/";
inline constexpr const char* kFood = "http://food.test/";

class OpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.setSetting("signingKey", kKey);
    home.setSetting("apiBaseURL", kBase);
    home.setSetting("foodBaseURL", kFood);
    model::Store::resetShared();
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::ManualClock>()));
    APIClient::setTransportForTesting(transport);
  }
  void TearDown() override {
    model::Store::resetShared();
    base::RunLoop::setMain(nullptr);
  }

  static APIClient& client() { return APIClient::sharedClient(); }
  static void runLoop() { base::RunLoop::main().runDue(); }
  static void signIn(const std::string& id) {
    auto user = std::make_shared<model::User>();
    user->iD = id;
    model::User::updateUserInfo(user);
  }
  // Answers the last request and runs the completions.
  void answer(const nlohmann::json& reply) {
    ASSERT_TRUE(transport->answerJSON(transport->last().id, reply));
    runLoop();
  }
  void failTransport() {
    ASSERT_TRUE(transport->fail(transport->last().id));
    runLoop();
  }
  // Records the names of the member notifications as they are posted.
  std::vector<std::string>& watchMemberNotifications() {
    for (const char* name : {kMyUserInfoNeedChangedNotification, kMyUserInfoChangedNotification})
      tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
          name, [this](const base::Notification& n) { events.push_back(n.name); }));
    return events;
  }

  base::testing::TempHome home{"ops"};
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  // Notifications and completions, in the order they ran.
  std::vector<std::string> events;

 private:
  std::vector<base::ObserverToken> tokens_;
};

}  // namespace api::testing
