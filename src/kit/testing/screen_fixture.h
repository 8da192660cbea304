#pragma once

// The fixture of every screen test: a clean device, the layer and the registry as at launch, a driver
// on the manual clock, and the shared API client talking either to a real sandbox on a free loopback
// port or to a recording transport. Include it from tests alone; link quill::kit_testing.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/fields.h"
#include "base/http/http.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "model/user.h"
#include "services/payment_confirmer.h"
#include "services/payment_provider.h"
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
  // Shows `screen` on top of `below` in a stack styled as the application styles its own (an opaque bar
  // in the theme colour, screens laid out below it), for tests that check frames under the bar.
  std::shared_ptr<ui::NavigationController> showThemedStack(std::vector<ui::ViewControllerPtr> below,
                                                            ui::ViewControllerPtr screen);

  // The sandbox's demo member (13700137000), signed in through the real login operation.
  void signInDemo();
  // A member kept locally without any request (for recording-transport tests).
  std::shared_ptr<model::User> signInLocally(const std::string& id = "1");
  // The signed-in member's id ("" when nobody is).
  std::string memberId() const;
  static constexpr const char* kDemoMobile = "13700137000";
  static constexpr const char* kDemoPassword = "demo1234";

  // Runs the main loop until no request sent through the fixture is running (real time, bounded);
  // false on time-out. Delayed calls on the manual clock do not run: advance the driver for those.
  bool waitForRequests(double timeout = 20);
  // Runs the main loop until the condition holds (real time, bounded); false on time-out.
  bool waitFor(const std::function<bool()>& condition, double timeout = 30);
  // Waits until the HUD shows exactly `text`.
  bool waitForHud(const std::string& text, double timeout = 30);
  // Waits until an alert or sheet with exactly this message is shown.
  bool waitForPopup(const std::string& message, double timeout = 30);
  // Waits until `count` requests whose path starts with `prefix` have been sent (sandbox mode).
  bool waitForSent(const std::string& prefix, size_t count, double timeout = 30);
  // The requests sent so far (sandbox mode), and those whose path starts with `prefix`.
  const std::vector<SentRequest>& sent() const;
  std::vector<SentRequest> sent(const std::string& prefix) const;
  // The fields of the requests the sandbox logged for paths containing `path`, oldest first. Unlike
  // sent(), this includes requests made past the client (a test's own setup through the sandbox).
  std::vector<nlohmann::json> loggedRequests(const std::string& path);

  // Alipay and WeChat Pay as the program installs them: they pay at the sandbox's provider after the
  // member confirms on the action sheet ("确认支付" or "取消", which the driver taps).
  void useSandboxPayments();
  // The same stand-ins, registered with the settings' WeChat app id, but the member's answer comes from a
  // fake that always gives `confirms` and keeps the questions, for tests that drive no action sheet.
  std::shared_ptr<services::FakePaymentConfirmer> useAutoConfirmedPayments(bool confirms = true);
  // The sandbox's payment provider the stand-ins pay at (null before either call above).
  std::shared_ptr<services::PaymentProvider> paymentProvider() const { return provider_; }

  base::testing::TempHome home{"screen"};

 private:
  class Counting;
  std::unique_ptr<ui::testing::Driver> driver_;
  std::unique_ptr<sandbox::testing::SandboxProcess> sandbox_;
  std::filesystem::path dataDir_;
  std::shared_ptr<Counting> counting_;
  std::shared_ptr<base::http::RecordingTransport> recording_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<services::PaymentProvider> provider_;
};

}  // namespace kit::testing
