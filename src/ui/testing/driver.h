#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/run_loop.h"
#include "ui/application.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui::testing {

// Drives the application headlessly as a member would: taps what is visible and enabled, goes back,
// switches tabs, and reads the screen. It installs a main run loop on a manual clock, so delayed work
// runs only when the test advances time; the deterministic text measurer and image decoder; and a
// URL opener that records. Every action ends by running the work it made due and laying the window out.
// One driver per test; its destruction ends the application and restores the default run loop.
class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // --- The application ---
  // Launches with the delegate: didFinishLaunching, then the first activation.
  Application& launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
  Application& application() const { return Application::shared(); }
  Window* keyWindow() const { return Application::shared().keyWindow(); }
  // For tests without a delegate: a key window showing the controller.
  std::shared_ptr<Window> show(std::shared_ptr<ViewController> controller);

  // --- Reading the screen ---
  // The screen the member sees: through the tab bar's selected tab, the navigation stacks' visible
  // screens and presented screens.
  ViewController* topViewController() const;
  std::string topClassName() const;
  std::optional<std::string> topTitle() const;
  // The texts shown in the key window (labels, button titles, bar titles), in the order of the view
  // tree; hidden, transparent and clipped-away views are left out.
  std::vector<std::string> visibleTexts() const;
  bool isTextVisible(const std::string& text) const;
  // Whether the view and its superviews are shown, and it has some area in the window.
  bool isVisible(const View& view) const;

  // --- Acting ---
  // Taps the view's centre (of its visible part). Fails, with the reason in lastFailure(), when the
  // view is hidden, outside the window, covered by another view, or a disabled control.
  bool tap(View& view);
  // Taps the first visible view showing exactly this text that can be tapped.
  bool tapText(const std::string& text);
  // Taps the top navigation stack's back button.
  bool tapBack();
  // Taps a tab of the tab bar, by index or by title.
  bool selectTab(size_t index);
  bool selectTab(const std::string& title);
  // A finger dragged from one window point to another in steps, then lifted.
  void drag(Point from, Point to, int steps = 10);
  // The system opens the application with a URL; the delegate's answer.
  bool openURL(const std::string& url, const std::string& sourceApplication = {});
  void receiveRemoteNotification(const nlohmann::json& userInfo);
  void memoryWarning();

  // --- Time ---
  // Moves the manual clock, running what comes due in order.
  void advance(double seconds);
  // Runs work posted by other threads (a real HTTP exchange) until cond() holds or `timeout` seconds of
  // real time have passed; the manual clock does not move.
  bool waitFor(const std::function<bool()>& cond, double timeout = 10);
  bool waitForText(const std::string& text, double timeout = 10);
  // Runs what is due now and lays the window out.
  void settle();

  // What the application opened: URLs, and the numbers it called.
  const std::vector<std::string>& openedURLs() const { return Application::shared().openedURLs(); }
  std::vector<std::string> calledNumbers() const;

  const std::string& lastFailure() const { return failure_; }
  base::ManualClock& clock() { return *clock_; }

 private:
  bool fail(std::string reason);
  bool tapAt(View& target, bool acceptAncestor);
  std::optional<Rect> visibleRect(const View& view) const;

  std::shared_ptr<base::ManualClock> clock_;
  std::shared_ptr<base::RunLoop> loop_;
  std::shared_ptr<RecordingURLOpener> opener_;
  std::shared_ptr<Window> shownWindow_;
  std::string failure_;
};

}  // namespace ui::testing
