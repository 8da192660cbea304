#pragma once

// The fixture of every screen test: a clean device, the layer and the registry as at launch, a driver
// on the manual clock, and the shared API client talking either to a real sandbox on a free loopback
// port or to a recording transport. Include it from tests alone; link quill::kit_testing.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fields.h"
#include "base/http/http.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace sandbox::testing {
class SandboxProcess;
}

namespace kit::testing {

// What the shared client sent through the fixture, in order: the path relative to the main server's
// base URL (or the whole URL for another server) and the fields.
struct SentRequest {
  std::string path;
  base::Fields fields;
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();
  ~ScreenTest() override;

  // The sandbox (demo data on a fresh data folder), started on first use; from then on the shared client,
  // the food server and the payment stand-ins (see useSandboxPayments) talk to it over real HTTP with its
  // signing key. Use either this or recording(), not both. Its request log, faults and reset are the
  // process's own calls (requestLog(), setFault(), ...).
  sandbox::testing::SandboxProcess& sandbox();
  // The shared client sends through this recording transport instead; answer its requests by hand.
  base::http::RecordingTransport& recording();

  ui::testing::Driver& driver() { return *driver_; }

  // Shows the screen as the root of a navigation stack in the key window.
  std::shared_ptr<ui::NavigationController> show(ui::ViewControllerPtr screen);
  // Pushes onto the stack shown last (no animation) and settles.
  void push(ui::ViewControllerPtr screen);
  std::shared_ptr<ui::NavigationController> navigation() const { return nav_; }

  // The sandbox's demo member (13700137000), signed in through the real login operation.
  void signInDemo();
  // A member kept locally without any request (for recording-transport tests).
  std::shared_ptr<model::User> signInLocally(const std::string& id = "1");
  static constexpr const char* kDemoMobile = "13700137000";
  static constexpr const char* kDemoPassword = "demo1234";

  // Runs the main loop until no request sent through the fixture is running (real time, bounded);
  // false on time-out. Delayed calls on the manual clock do not run: advance the driver for those.
  bool waitForRequests(double timeout = 20);
  // The requests sent so far (sandbox mode), and those whose path starts with `prefix`.
  const std::vector<SentRequest>& sent() const;
  std::vector<SentRequest> sent(const std::string& prefix) const;

  // Alipay and WeChat Pay as the program installs them: they pay at the sandbox's provider after the
  // member confirms on the action sheet ("确认支付" or "取消", which the driver taps).
  void useSandboxPayments();

  base::testing::TempHome home{"screen"};

 private:
  class Counting;
  std::unique_ptr<ui::testing::Driver> driver_;
  std::unique_ptr<sandbox::testing::SandboxProcess> sandbox_;
  std::filesystem::path dataDir_;
  std::shared_ptr<Counting> counting_;
  std::shared_ptr<base::http::RecordingTransport> recording_;
  std::shared_ptr<ui::NavigationController> nav_;
};

}  // namespace kit::testing
