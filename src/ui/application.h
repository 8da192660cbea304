#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ui {

class Application;
class Window;

using LaunchOptions = nlohmann::json;

enum class ApplicationState { Active, Inactive, Background };

// The application's delegate: the one object the application tells about its life and hands what the
// system delivers (URLs the app is opened with, push registration and notifications).
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool applicationDidFinishLaunchingWithOptions(Application& application, const LaunchOptions& options) {
    (void)application, (void)options;
    return true;
  }
  virtual void applicationDidBecomeActive(Application& application) { (void)application; }
  virtual void applicationWillResignActive(Application& application) { (void)application; }
  virtual void applicationDidEnterBackground(Application& application) { (void)application; }
  virtual void applicationWillEnterForeground(Application& application) { (void)application; }
  virtual void applicationWillTerminate(Application& application) { (void)application; }
  virtual void applicationDidReceiveMemoryWarning(Application& application) { (void)application; }
  // The older entry for a URL the application is opened with.
  virtual bool applicationHandleOpenURL(Application& application, const std::string& url) {
    (void)application, (void)url;
    return false;
  }
  // The entry the application calls; by default it passes the URL to the older one.
  virtual bool applicationOpenURL(Application& application, const std::string& url,
                                  const std::string& sourceApplication, const nlohmann::json& annotation) {
    (void)sourceApplication, (void)annotation;
    return applicationHandleOpenURL(application, url);
  }
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                           const std::string& deviceToken) {
    (void)application, (void)deviceToken;
  }
  virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                           const std::string& error) {
    (void)application, (void)error;
  }
  virtual void applicationDidReceiveRemoteNotification(Application& application, const nlohmann::json& userInfo) {
    (void)application, (void)userInfo;
  }
};

// Where the device goes when the program opens a URL: a web page in the browser, or a call. The services
// implement it for the desktop; until one is installed, requests are only recorded.
class URLOpener {
 public:
  virtual ~URLOpener() = default;
  virtual bool openWebPage(const std::string& url) = 0;
  // A telephone call to a number (from a "tel:" or "telprompt:" URL).
  virtual bool call(const std::string& number) = 0;
};

class RecordingURLOpener : public URLOpener {
 public:
  bool openWebPage(const std::string& url) override;
  bool call(const std::string& number) override;
  const std::vector<std::string>& webPages() const { return pages_; }
  const std::vector<std::string>& calls() const { return numbers_; }

 private:
  std::vector<std::string> pages_, numbers_;
};

// The running application: its delegate, its windows and its state. One per process (tests launch a
// new one for each case). Main thread only.
class Application {
 public:
  // The running application; an empty one (no delegate) until one is launched.
  static Application& shared();
  // Starts an application with the delegate: the launch, then the first activation.
  static Application& launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
  // Ends the running application without telling its delegate (tests).
  static void reset();

  ApplicationDelegate* delegate() const { return delegate_.get(); }
  ApplicationState applicationState() const { return state_; }

  // --- State changes the host reports ---
  void resignActive();     // willResignActive
  void enterBackground();  // (willResignActive,) didEnterBackground
  void enterForeground();  // willEnterForeground, didBecomeActive
  void becomeActive();     // didBecomeActive
  void terminate();        // willTerminate
  // Tells the delegate and every view controller.
  void didReceiveMemoryWarning();

  // --- Windows ---
  Window* keyWindow() const;
  std::vector<std::shared_ptr<Window>> windows() const;

  // --- Leaving the program for a URL: http and https open a web page, tel and telprompt call the
  // number; any other scheme is refused. ---
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  // What openURL accepted, in order.
  const std::vector<std::string>& openedURLs() const { return opened_; }
  void setURLOpener(std::shared_ptr<URLOpener> opener);
  const std::shared_ptr<URLOpener>& urlOpener() const { return opener_; }

  // --- What the system delivers ---
  // The application is opened with a URL (a payment app returning); the delegate's answer.
  bool openedWithURL(const std::string& url, const std::string& sourceApplication = {});
  void registerForRemoteNotifications() { remoteRegistrationRequested_ = true; }
  bool remoteNotificationRegistrationRequested() const { return remoteRegistrationRequested_; }
  void didRegisterForRemoteNotifications(const std::string& deviceToken);
  void didFailToRegisterForRemoteNotifications(const std::string& error);
  void receiveRemoteNotification(const nlohmann::json& userInfo);

  // A window was made key and visible.
  void windowBecameKey(const std::shared_ptr<Window>& window);

  // The number a "tel:" or "telprompt:" URL calls, if it is one with a dialable number.
  static std::optional<std::string> telephoneNumber(const std::string& url);

 private:
  std::shared_ptr<ApplicationDelegate> delegate_;
  std::vector<std::weak_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::shared_ptr<URLOpener> opener_ = std::make_shared<RecordingURLOpener>();
  std::vector<std::string> opened_;
  ApplicationState state_ = ApplicationState::Inactive;
  bool remoteRegistrationRequested_ = false;
};

}  // namespace ui
