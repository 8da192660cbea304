/*
 * Sets up and tears down the world every screen test runs in. The constructor puts the store, the
 * screen registry and the process-wide services back to their launch state and makes a driver. The
 * first of sandbox() or recording() then decides where the shared API client sends: to a sandbox
 * process through the Counting wrapper around the curl transport, or to a recording transport. The
 * sandbox runs on a private copy of a data folder that is seeded once per sandbox binary. The
 * destructor first waits for running requests, then releases everything in a fixed order, ending
 * with the copied folder.
 */
#include "kit/testing/screen_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "api/api_client.h"
#include "base/http/curl_transport.h"
#include "base/run_loop.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/store.h"
#include "sandbox/test_support.h"
#include "services/alipay.h"
#include "services/camera.h"
#include "services/image_source.h"
#include "services/payment_confirmer.h"
#include "services/payment_provider.h"
#include "services/push.h"
#include "services/wechat.h"
#include "ui/progress_hud.h"

namespace kit::testing {

// The real transport, counting what runs and keeping what was sent, so a test can wait until its
// screen's requests have ended and check what they carried.
class ScreenTest::Counting final : public base::http::Transport,
                                   public std::enable_shared_from_this<ScreenTest::Counting> {
 public:
  explicit Counting(std::string apiBase) : apiBase_(std::move(apiBase)) {}

  base::http::TaskId start(base::http::Request request, Completion done) override {
    std::string path = request.url.starts_with(apiBase_) ? request.url.substr(apiBase_.size()) : request.url;
    sent.push_back({std::move(path), request.fields});
    ++running;
    // The completion holds a shared reference to this transport, so the counter stays alive until
    // the reply arrives; this needs Counting to be owned by a shared_ptr, as sandbox() does. The
    // counter drops before done runs, so a completion that starts a follow-up request counts it
    // again before any waiter can see zero.
    return inner_->start(std::move(request), [self = shared_from_this(), done = std::move(done)](base::http::Reply reply) {
      --self->running;
      done(std::move(reply));
    });
  }
  void cancel(base::http::TaskId id) override { inner_->cancel(id); }

  int running = 0;  // touched on the main thread only: starts and completions both run there
  std::vector<SentRequest> sent;

 private:
  std::string apiBase_;
  std::shared_ptr<base::http::CurlTransport> inner_ = std::make_shared<base::http::CurlTransport>();
};

namespace {

namespace fs = std::filesystem;

// A data folder seeded once per build of the sandbox and copied for each test: a first start makes keys
// and seeds the district, which costs seconds that every screen test would otherwise pay again.
// Concurrent test processes take turns through a lock file.
fs::path seededDataFolder() {
  std::error_code ec;
  // The binary's modification time is part of the seed folder's name, so rebuilding the sandbox
  // leads to a fresh seed.
  auto stamp = fs::last_write_time(QUILLMAX_SANDBOX_BINARY, ec).time_since_epoch().count();
  // The user id, a hash of the binary's path and the stamp all go into the name, so different
  // users and different sandbox builds never share a seed.
  fs::path seed = fs::temp_directory_path() / ("quill-sandbox-seed-" + std::to_string(::getuid()) + "-" +
                                               std::to_string(std::hash<std::string>{}(QUILLMAX_SANDBOX_BINARY)) +
                                               "-" + std::to_string(stamp));
  // If the lock file cannot be opened, seeding goes on without taking turns; otherwise flock
  // blocks until no other process holds the lock.
  int lock = ::open((seed.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  // The ready mark is written only after a complete first start, so a folder left behind by a
  // seeding that died partway is wiped and seeded again.
  if (!fs::exists(seed / "ready")) {
    fs::remove_all(seed, ec);
    fs::create_directories(seed);
    fs::permissions(seed, fs::perms::owner_all, ec);
    {
      // Starting and stopping a sandbox on the seed folder leaves its keys and demo data there;
      // the inner scope ends that process before the ready mark is written.
      sandbox::testing::SandboxProcess first({}, seed);
      first.stop();
    }
    std::ofstream(seed / "ready") << "seeded\n";
  }
  // mkdtemp turns the XXXXXX into a unique, newly made directory. If it fails, the template path
  // itself is returned and nothing is copied.
  fs::path copy = fs::temp_directory_path() / "quill-screen-sandbox-XXXXXX";
  std::string pattern = copy.string();
  if (::mkdtemp(pattern.data())) {
    copy = pattern;
    fs::copy(seed, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::remove(copy / "ready", ec);
  }
  // Closing the descriptor releases the lock. The lock is held through the copy too, so no other
  // process re-seeds the folder while it is being copied.
  if (lock >= 0) ::close(lock);
  return copy;
}

// What a test may have installed in the process-wide services, back to the fakes.
void resetServices() {
  services::AlipaySDK::setDefaultService(nullptr);
  services::WXApi::setShared(nullptr);
  services::PushSDK::setShared(nullptr);
  services::CameraAuthorization::setShared(nullptr);
  services::ImageSource::setShared(nullptr);
}

}  // namespace

// Each test starts with a signing key in its home settings; sandbox() may overwrite it later,
// because it copies every string setting the sandbox gives.
ScreenTest::ScreenTest() {
  home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
  model::Store::resetShared();
  ScreenRegistry::shared().reset();
  resetServices();
  driver_ = std::make_unique<ui::testing::Driver>();
}

ScreenTest::~ScreenTest() {
  // Requests still running complete into screens nobody shows; let them end before the loop goes.
  if (counting_) waitForRequests(10);
  nav_.reset();
  driver_.reset();
  // The client stops using the fixture's transport before the services and the store are reset, so
  // nothing left over from this test reaches the next one.
  api::APIClient::setTransportForTesting(nullptr);
  resetServices();
  provider_.reset();
  ScreenRegistry::shared().reset();
  model::Store::resetShared();
  // Closing our connections first lets the sandbox stop at once instead of waiting out their keep-alive.
  counting_.reset();
  sandbox_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

// Started lazily: the first call chooses sandbox mode. Using both modes in one test records a
// failure, but the call still goes on. Only the sandbox's string settings are copied into home;
// other values are skipped. The counting transport is installed before loadDefault so that all of
// the client's traffic is counted.
sandbox::testing::SandboxProcess& ScreenTest::sandbox() {
  if (sandbox_) return *sandbox_;
  if (recording_) ADD_FAILURE() << "a screen test uses the sandbox or the recording transport, not both";
  dataDir_ = seededDataFolder();
  sandbox_ = std::make_unique<sandbox::testing::SandboxProcess>(std::vector<std::string>{}, dataDir_);
  auto settings = sandbox_->clientSettings();
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    if (it.value().is_string()) home.setSetting(it.key(), it.value().get<std::string>());
  }
  std::string apiBase = settings.value("apiBaseURL", "");
  counting_ = std::make_shared<Counting>(apiBase);
  api::APIClient::setTransportForTesting(counting_);
  api::APIClient::sharedClient().setBaseURL(apiBase);
  api::APIClient::loadDefault();
  return *sandbox_;
}

// Recording mode uses fixed test URLs, and like sandbox() it reports a test that mixes the two
// modes.
base::http::RecordingTransport& ScreenTest::recording() {
  if (recording_) return *recording_;
  if (sandbox_) ADD_FAILURE() << "a screen test uses the sandbox or the recording transport, not both";
  recording_ = std::make_shared<base::http::RecordingTransport>();
  home.setSetting("apiBaseURL", "http://api.test/app/");
  home.setSetting("foodBaseURL", "http://food.test/");
  home.setSetting("imageRoot", "http://api.test/");
  api::APIClient::setTransportForTesting(recording_);
  api::APIClient::sharedClient().setBaseURL("http://api.test/app/");
  api::APIClient::loadDefault();
  return *recording_;
}

std::shared_ptr<ui::NavigationController> ScreenTest::show(ui::ViewControllerPtr screen) {
  nav_ = ui::make<ui::NavigationController>(std::move(screen));
  driver_->show(nav_);
  return nav_;
}

// The screen is appended last, so it ends up on top of `below`. Settling lays out the frames
// before the test measures them.
std::shared_ptr<ui::NavigationController> ScreenTest::showThemedStack(std::vector<ui::ViewControllerPtr> below,
                                                                      ui::ViewControllerPtr screen) {
  nav_ = ui::make<ui::NavigationController>();
  UINavigationController_Custom::loadCustomStyleWithColor(*nav_, kThemeColor);
  below.push_back(std::move(screen));
  nav_->setViewControllers(below);
  driver_->show(nav_);
  driver_->settle();
  return nav_;
}

// ASSERT_TRUE returns from push when nothing has been shown, so no push happens in that case.
void ScreenTest::push(ui::ViewControllerPtr screen) {
  ASSERT_TRUE(nav_) << "show a screen first";
  nav_->pushViewController(std::move(screen), false);
  driver_->settle();
}

// Starts the sandbox if needed and waits up to 20 seconds of real time for the login reply. A
// reply that is not a success fails the test but still ends the wait.
void ScreenTest::signInDemo() {
  sandbox();
  bool done = false;
  api::APIClient::sharedClient().loginWithTag("ScreenTest", kDemoMobile, kDemoPassword, [&](api::APIObjectPtr reply) {
    EXPECT_TRUE(reply && reply->isSuccess()) << (reply ? reply->infoText().value_or("") : "no reply");
    done = true;
  });
  ASSERT_TRUE(driver_->waitFor([&] { return done; }, 20)) << "the login did not end";
  ASSERT_TRUE(model::User::currentUser()) << "the demo member was not stored";
}

// The member is stored through updateUserInfo; what is returned is whatever the store then reports
// as the current user.
std::shared_ptr<model::User> ScreenTest::signInLocally(const std::string& id) {
  auto user = std::make_shared<model::User>();
  user->iD = id;
  user->name = "测试会员";
  user->mobile = kDemoMobile;
  model::User::updateUserInfo(user);
  return model::User::currentUser();
}

std::string ScreenTest::memberId() const {
  auto user = model::User::currentUser();
  return user ? user->iD.value_or("") : "";
}

bool ScreenTest::waitFor(const std::function<bool()>& condition, double timeout) {
  return driver_->waitFor(condition, timeout);
}

bool ScreenTest::waitForHud(const std::string& text, double timeout) {
  return waitFor([&] { return ui::ProgressHUD::status() == text; }, timeout);
}

bool ScreenTest::waitForPopup(const std::string& message, double timeout) {
  return waitFor(
      [&] {
        for (const auto& popup : driver_->popups())
          if (popup.message == message) return true;
        return false;
      },
      timeout);
}

// count is a minimum: the wait ends once at least that many matching requests have been sent. Each
// poll filters the whole list again.
bool ScreenTest::waitForSent(const std::string& prefix, size_t count, double timeout) {
  return waitFor([&] { return sent(prefix).size() >= count; }, timeout);
}

// In recording mode there is nothing to count, so the wait succeeds at once.
bool ScreenTest::waitForRequests(double timeout) {
  if (!counting_) return true;
  return driver_->waitFor([this] { return counting_->running == 0; }, timeout);
}

// The static empty list keeps the returned reference valid in recording mode.
const std::vector<SentRequest>& ScreenTest::sent() const {
  static const std::vector<SentRequest> none;
  return counting_ ? counting_->sent : none;
}

std::vector<SentRequest> ScreenTest::sent(const std::string& prefix) const {
  std::vector<SentRequest> out;
  for (const auto& r : sent()) {
    if (r.path.starts_with(prefix)) out.push_back(r);
  }
  return out;
}

// Starts the sandbox if it is not running yet. Unlike sent(prefix), this matches `path` anywhere
// in the logged path, and an entry without fields gives a null JSON value.
std::vector<nlohmann::json> ScreenTest::loggedRequests(const std::string& path) {
  std::vector<nlohmann::json> found;
  for (const auto& entry : sandbox().requestLog()) {
    if (entry.value("path", "").find(path) != std::string::npos) found.push_back(entry.value("fields", nlohmann::json()));
  }
  return found;
}

// The clientSettings call comes first on purpose: it runs sandbox(), which creates counting_
// before the provider is built on it. As a result, payment requests count toward waitForRequests
// and show up in sent().
void ScreenTest::useSandboxPayments() {
  auto settings = sandbox().clientSettings();
  provider_ = std::make_shared<services::PaymentProvider>(counting_, services::PaymentProvider::baseURLFromSettings());
  auto confirmer = std::make_shared<services::SheetPaymentConfirmer>();
  services::AlipaySDK::setDefaultService(std::make_shared<services::DesktopAlipaySDK>(provider_, confirmer));
  auto wx = std::make_shared<services::DesktopWXApi>(provider_, confirmer);
  wx->registerApp(settings.value("wechatAppId", ""), "Quillmax");
  services::WXApi::setShared(wx);
}

// Sets up the same wiring as useSandboxPayments, but hands back the confirmer so the test can read
// the questions it was asked.
std::shared_ptr<services::FakePaymentConfirmer> ScreenTest::useAutoConfirmedPayments(bool confirms) {
  auto settings = sandbox().clientSettings();
  provider_ = std::make_shared<services::PaymentProvider>(counting_, services::PaymentProvider::baseURLFromSettings());
  auto confirmer = std::make_shared<services::FakePaymentConfirmer>(confirms);
  services::AlipaySDK::setDefaultService(std::make_shared<services::DesktopAlipaySDK>(provider_, confirmer));
  auto wx = std::make_shared<services::DesktopWXApi>(provider_, confirmer);
  wx->registerApp(settings.value("wechatAppId", ""), "Quillmax");
  services::WXApi::setShared(wx);
  return confirmer;
}

}  // namespace kit::testing
