#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <filesystem>

#include "base/clock.h"
#include "base/http/recording_transport.h"
#include "base/run_loop.h"
#include "base/time.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/date_picker.h"
#include "ui/picker_view.h"
#include "ui/progress_hud.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/text_input.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui::testing {

// Drives the application headlessly as a member would: taps what is visible and enabled, types, turns
// wheels, scrolls and pulls lists, goes back, switches tabs, and reads the screen, the HUD and the
// alerts. It installs a main run loop on a manual clock, so delayed work runs only when the test
// advances time; the deterministic text measurer, image decoder and page layout; a URL opener that
// records; and (isolated) a recording transport for pictures and pages. It starts with no HUD, alert,
// keyboard adjustment or cached picture left from before. Every action ends by running the work it
// made due and laying the window out. One driver per test; its destruction ends the application and
// restores the default run loop.
class Driver {
 public:
  // Isolated (tests): pictures and web pages go to a RecordingTransport the driver owns, nothing is
  // written to the data folder (the picture cache lives in a temporary folder), and web pages are laid
  // out by the fixed layout. Live (the host's automation): the program's transport, data folder and
  // page layout stay as installed.
  enum class Services { Isolated, Live };

  explicit Driver(Services services = Services::Isolated);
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
  // tree; hidden, transparent and clipped-away views are left out, and so are views wholly under a
  // bar or an opaque view drawn over them (a row below the tab bar).
  std::vector<std::string> visibleTexts() const;
  bool isTextVisible(const std::string& text) const;
  // Whether the view and its superviews are shown, and some area of it in the window is neither
  // clipped away nor covered.
  bool isVisible(const View& view) const;

  // --- Acting ---
  // Taps the view's centre (of its visible part). Fails, with the reason in lastFailure(), when the
  // view is hidden, outside the window, covered by another view, or a disabled control.
  bool tap(View& view);
  // Taps the first visible view showing exactly this text that can be tapped.
  bool tapText(const std::string& text);
  // Clicks twice as a desktop member double-clicks: the second click lands where the first did,
  // kDoubleClickGap later. `between` runs in that gap (a test waits there for the first click's reply and
  // moves the clock on); without it the manual clock moves on by the gap.
  bool doubleTap(View& view, const std::function<void()>& between = {});
  bool doubleTapText(const std::string& text, const std::function<void()>& between = {});
  static constexpr double kDoubleClickGap = 0.15;
  // Where a tap on the first visible view showing exactly this text that can be tapped lands, in the
  // window's points.
  std::optional<Point> tapPointOfText(const std::string& text);
  // One click at a window point; a new series of taps unless it repeats the one before.
  void click(Point p, bool repeat);
  // Two clicks at a window point, with `between` (or kDoubleClickGap on the manual clock) between them.
  bool doubleClick(Point p, const std::function<void()>& between);
  // Taps the top navigation stack's back button.
  bool tapBack();
  // Taps a tab of the tab bar, by index or by title.
  bool selectTab(size_t index);
  bool selectTab(const std::string& title);
  // A finger dragged from one window point to another in steps, then lifted.
  void drag(Point from, Point to, int steps = 10);
  // Drags the scroll view's content by `dy` points (positive: towards its end), in as many strokes
  // as it takes, within its visible part; it stops at the ends.
  void scroll(ScrollView& view, double dy);
  // Pulls the content down from its top far enough for the pull-to-refresh header, and lets go.
  void pullToRefresh(ScrollView& view);
  // Scrolls to the end and pulls up far enough for the load-more footer, and lets go.
  void pullUpToLoadMore(ScrollView& view);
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

  // --- Text input ---
  // Taps the input (a TextField, TextView or SearchBar) so it edits, then types the text a character at
  // a time as the member would (the delegate is asked for each; editing-changed follows each).
  bool typeText(View& input, const std::string& text);
  // Types into the input being edited.
  bool typeText(const std::string& text);
  // Empties the input being edited as the member would.
  bool clearText();
  // The return key (a search bar's search button).
  bool pressReturn();
  // What is being edited, if anything.
  TextInput* editingInput() const;

  // --- Wheels ---
  // Turns a visible wheel to the row, as the member would (the delegate is told).
  bool pickRow(PickerView& picker, int row, int component = 0);
  // Turns a visible date picker's wheels to the date.
  bool pickDate(DatePicker& picker, base::Date date);

  // --- Tables ---
  // Scrolls the row into view and taps it.
  bool tapRow(TableView& table, IndexPath indexPath);
  // Swipes the row to the left, revealing its delete button when the data source allows it.
  bool swipeToDelete(TableView& table, IndexPath indexPath);

  // --- The HUD, alerts and sheets ---
  ProgressHUD::State hudState() const { return ProgressHUD::state(); }
  std::optional<std::string> hudStatus() const { return ProgressHUD::status(); }
  struct PopupInfo {
    Popup::Kind kind;
    std::optional<std::string> title, message;
    std::vector<std::string> buttons;
  };
  // The alerts and sheets shown and waiting, the shown one first.
  std::vector<PopupInfo> popups() const;
  // Taps the button with that title of the alert or sheet shown.
  bool tapPopupButton(const std::string& title);

  // The transport pictures and web pages go to (isolated drivers only).
  base::http::RecordingTransport& imageTransport() { return *imageTransport_; }

  const std::string& lastFailure() const { return failure_; }
  base::ManualClock& clock() { return *clock_; }

 private:
  bool fail(std::string reason);
  bool tapAt(View& target, bool acceptAncestor);
  // Where a tap on the target lands, when it can be tapped.
  std::optional<Point> tapPoint(View& target, bool acceptAncestor);
  // The part of the view a member sees; with evenIfCovered, the part left by clipping alone when
  // covers hide all of it.
  std::optional<Rect> visibleRect(const View& view, bool evenIfCovered = false) const;

  std::shared_ptr<base::ManualClock> clock_;
  std::shared_ptr<base::RunLoop> loop_;
  std::shared_ptr<RecordingURLOpener> opener_;
  std::shared_ptr<Window> shownWindow_;
  std::shared_ptr<base::http::RecordingTransport> imageTransport_;
  std::filesystem::path cacheDir_;
  std::string failure_;
  Services services_;
};

}  // namespace ui::testing
