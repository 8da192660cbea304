/*
 * Holds the single process-wide Application, with its life-cycle state, its weakly tracked windows
 * and the URLOpener through which URLs leave the program. State methods call the delegate only
 * when the state actually changes. enterBackground and enterForeground pass through resignActive
 * and becomeActive, so the delegate sees the intermediate steps. openURL first checks a URL with
 * canOpenURL, built on schemeOf and telephoneNumber, then hands it to the opener and records it.
 * What the system delivers is forwarded to the delegate when one is set.
 */
#include "ui/application.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "base/notification_center.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

namespace {

// Empty until shared() or launch() creates the application; reset() empties it again.
std::unique_ptr<Application>& current() {
  static std::unique_ptr<Application> app;
  return app;
}

// The scheme of a URL, lower-cased; empty when the text does not start with one.
std::string schemeOf(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

// Decodes %XX only when two hex digits follow; a stray '%' or a trailing "%4" is copied as it is.
// For example, "8888%208888" becomes "8888 8888".
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Reports success, so openURL records the URL as opened.
bool RecordingURLOpener::openWebPage(const std::string& url) {
  pages_.push_back(url);
  return true;
}

bool RecordingURLOpener::call(const std::string& number) {
  numbers_.push_back(number);
  return true;
}

Application& Application::shared() {
  auto& app = current();
  if (!app) app = std::make_unique<Application>();
  return *app;
}

// Carries the previous opener over, then sets the delegate before didFinishLaunching. The new
// application starts Inactive, so becomeActive sends didBecomeActive.
Application& Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
  // The device's way out to the browser and the telephone outlives one run of the application.
  std::shared_ptr<URLOpener> opener = current() ? current()->opener_ : nullptr;
  reset();
  Application& app = shared();
  if (opener) app.opener_ = std::move(opener);
  app.delegate_ = std::move(delegate);
  if (app.delegate_) app.delegate_->applicationDidFinishLaunchingWithOptions(app, options);
  app.becomeActive();
  return app;
}

void Application::reset() {
  // Moved out first: what the application's windows hold may ask for Application::shared() while
  // it goes away.
  auto old = std::move(current());
  // current() is already empty while old is destroyed, so a shared() call from a destructor builds
  // a fresh empty application instead of reaching the dying one.
  old.reset();
}

// ---------------------------------------------------------------- state

void Application::resignActive() {
  // Only an Active application resigns; from Inactive or Background, nothing is sent.
  if (state_ != ApplicationState::Active) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillResignActive(*this);
}

// From Active, the delegate first hears willResignActive; from Inactive, only didEnterBackground
// is sent.
void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  resignActive();
  state_ = ApplicationState::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
}

// Only from Background: passes through Inactive with willEnterForeground, then becomeActive sends
// didBecomeActive.
void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  becomeActive();
}

void Application::becomeActive() {
  if (state_ == ApplicationState::Active) return;
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
}

// Tells the delegate but leaves the state unchanged.
void Application::terminate() {
  if (delegate_) delegate_->applicationWillTerminate(*this);
}

// The delegate hears first, then the notification goes to the other observers.
void Application::didReceiveMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  base::NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
}

// ---------------------------------------------------------------- windows

Window* Application::keyWindow() const { return keyWindow_.lock().get(); }

// Windows that have been destroyed are skipped.
std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> list;
  for (auto& w : windows_) {
    if (auto window = w.lock()) list.push_back(std::move(window));
  }
  return list;
}

// Prunes expired entries and adds the window only once, so repeated calls do not grow the list.
void Application::windowBecameKey(const std::shared_ptr<Window>& window) {
  std::erase_if(windows_, [](auto& w) { return w.expired(); });
  bool known = std::any_of(windows_.begin(), windows_.end(), [&](auto& w) { return w.lock() == window; });
  if (!known) windows_.push_back(window);
  keyWindow_ = window;
}

// ---------------------------------------------------------------- URLs

std::optional<std::string> Application::telephoneNumber(const std::string& url) {
  std::string scheme = schemeOf(url);
  if (scheme != "tel" && scheme != "telprompt") return std::nullopt;
  std::string rest = url.substr(scheme.size() + 1);
  if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
  std::string number = percentDecoded(rest);
  // Only what a phone can dial: digits and the dialling signs.
  bool dialable = !number.empty() && std::any_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }) &&
                  std::all_of(number.begin(), number.end(), [](unsigned char c) {
                    // Needs at least one digit, and every character must be a digit or one of + *
                    // # , ; - ( ) or a space. So "call-me" fails for having no digit, and "123;rm
                    // -rf" fails for its letters.
                    return std::isdigit(c) || std::string_view("+*#,;-() ").find(char(c)) != std::string_view::npos;
                  });
  if (!dialable) return std::nullopt;
  return number;
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  // Anything after "http:" or "https:" is accepted; the bare scheme is refused.
  if (scheme == "http" || scheme == "https") return url.size() > scheme.size() + 1;
  return telephoneNumber(url).has_value();
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) {
    base::debugLine("openURL: refused " + url);
    return false;
  }
  std::string scheme = schemeOf(url);
  // opener_ is never null: the member starts as a RecordingURLOpener, and setURLOpener replaces
  // null with a new one.
  bool opened = scheme == "http" || scheme == "https" ? opener_->openWebPage(url) : opener_->call(*telephoneNumber(url));
  // Only URLs the opener reports as opened are recorded.
  if (opened) opened_.push_back(url);
  return opened;
}

void Application::setURLOpener(std::shared_ptr<URLOpener> opener) {
  opener_ = opener ? std::move(opener) : std::make_shared<RecordingURLOpener>();
}

// Without a delegate the answer is false. The annotation passed is a JSON null.
bool Application::openedWithURL(const std::string& url, const std::string& sourceApplication) {
  if (!delegate_) return false;
  return delegate_->applicationOpenURL(*this, url, sourceApplication, nullptr);
}

// ---------------------------------------------------------------- remote notifications

void Application::didRegisterForRemoteNotifications(const std::string& deviceToken) {
  if (delegate_) delegate_->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken);
}

void Application::didFailToRegisterForRemoteNotifications(const std::string& error) {
  if (delegate_) delegate_->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::receiveRemoteNotification(const nlohmann::json& userInfo) {
  if (delegate_) delegate_->applicationDidReceiveRemoteNotification(*this, userInfo);
}

}  // namespace ui
