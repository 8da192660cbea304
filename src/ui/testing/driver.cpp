/*
 * Drives the UI the way a user would in tests: it installs a manual clock and run loop as the main
 * loop, shows a controller in a fresh window, and taps, drags, scrolls, types, picks rows and
 * dates and answers popups. Visibility comes from the drawn views: collectDrawn walks the key
 * window in drawing order, clipped by clipping ancestors, and uncovered() cuts away what later
 * opaque views hide; a tap point must also pass the window's hit test. Most actions end in
 * settle(), which runs due work and lays out until nothing more is due. A failed action returns
 * false and keeps its reason through fail().
 */
#include "ui/testing/driver.h"

#include <algorithm>
#include <cmath>

#include <stdlib.h>

#include "ui/button.h"
#include "ui/control.h"
#include "ui/html_layout.h"
#include "ui/image.h"
#include "ui/image_loader.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/search_bar.h"
#include "ui/tab_bar_controller.h"
#include "ui/text.h"

namespace ui::testing {

namespace {

// Follows a presented controller first, then a tab bar's selected tab, then the top of a
// navigation stack, recursing until none applies; the presented != vc check stops a controller
// that reports itself.
ViewController* visibleScreen(ViewController* vc) {
  if (!vc) return nullptr;
  if (auto presented = vc->presentedViewController(); presented && presented.get() != vc) {
    return visibleScreen(presented.get());
  }
  if (auto* tabs = dynamic_cast<TabBarController*>(vc)) {
    if (ViewController* selected = tabs->selectedViewController()) return visibleScreen(selected);
  }
  if (auto* nav = dynamic_cast<NavigationController*>(vc)) {
    if (ViewController* top = nav->topViewController()) return visibleScreen(top);
  }
  return vc;
}

// An alpha below 0.01 counts as hidden.
bool shown(const View& view) { return !view.isHidden() && view.alpha() >= 0.01f; }

// One view of the window as it is drawn: the part of it its clipping ancestors leave, and whether it
// hides what lies under it (an opaque enough background, or a bar, which the host fills).
struct Drawn {
  const View* view;
  Rect rect;
  // uncovered() starts at end, so only views drawn after this view and all its subviews count as
  // covers.
  size_t end;  // one past the last of its subviews in drawing order
  bool covers;
};

void collectDrawn(const View& view, Rect clip, float opacity, std::vector<Drawn>& out) {
  if (!shown(view)) return;
  opacity *= view.alpha();
  Rect visible = view.convertRectToView(view.bounds(), nullptr).intersection(clip);
  bool bar = dynamic_cast<const NavigationBar*>(&view) || dynamic_cast<const TabBar*>(&view);
  size_t index = out.size();
  // A veil through which the screen still shows (an alert's dimming) hides nothing.
  out.push_back({&view, visible, 0, !visible.isEmpty() && (bar || view.backgroundColor().a * opacity > 0.5f)});
  // Subviews are skipped only when this view clips and nothing of it is visible; a view that does
  // not clip passes the clip on unchanged, so its children may show outside it.
  if (!view.clipsToBounds() || !visible.isEmpty()) {
    if (view.clipsToBounds()) clip = visible;
    for (auto& child : view.subviews()) collectDrawn(*child, clip, opacity, out);
  }
  // end is set after the recursion, once all descendants have been appended.
  out[index].end = out.size();
}

// The views of the window in drawing order (a view before its subviews, subviews in order).
std::vector<Drawn> drawnViews(Window& window) {
  std::vector<Drawn> drawn;
  collectDrawn(window, window.bounds(), 1, drawn);
  return drawn;
}

// What is left of a drawn view's part once the views drawn after it have covered theirs. A cover
// across the whole width (or height) trims an edge, or keeps the larger side when it lies across the
// middle; a smaller cover leaves the part whole.
Rect uncovered(const std::vector<Drawn>& drawn, size_t index) {
  Rect r = drawn[index].rect;
  // The loop stops early once nothing of the view is left.
  for (size_t i = drawn[index].end; i < drawn.size() && !r.isEmpty(); ++i) {
    if (!drawn[i].covers) continue;
    const Rect c = drawn[i].rect;
    if (!c.intersects(r)) continue;
    const bool acrossWidth = c.minX() <= r.minX() && c.maxX() >= r.maxX();
    const bool acrossHeight = c.minY() <= r.minY() && c.maxY() >= r.maxY();
    // A cover across both width and height hides the whole part.
    if (acrossWidth && acrossHeight) return {};
    if (acrossWidth) {
      double above = c.minY() - r.minY(), below = r.maxY() - c.maxY();
      // Example: part y 0 to 100 with a full-width cover at 30 to 50 gives above 30 and below 50,
      // so y 50 to 100 is kept.
      r = above >= below ? Rect{r.x(), r.minY(), r.width(), std::max(0.0, above)}
                         : Rect{r.x(), c.maxY(), r.width(), below};
    } else if (acrossHeight) {
      double left = c.minX() - r.minX(), right = r.maxX() - c.maxX();
      r = left >= right ? Rect{r.minX(), r.y(), std::max(0.0, left), r.height()}
                        : Rect{c.maxX(), r.y(), right, r.height()};
    }
  }
  return r.isEmpty() ? Rect{} : r;
}

template <class F>
void eachView(View& view, const F& f) {
  f(view);
  for (auto& child : view.subviews()) eachView(*child, f);
}

// What the layer keeps between screens (HUD, alerts, keyboard adjustments, pictures in memory).
void forgetLayerState() {
  // Reset on construction and again on destruction, so no HUD, popup, keyboard or image state
  // carries from one test to the next.
  ProgressHUD::reset();
  Popup::reset();
  KeyboardManager::sharedManager().reset();
  ImageLoader::shared().reset();
}

}  // namespace

Driver::Driver(Services services)
    : clock_(std::make_shared<base::ManualClock>()),
      loop_(std::make_shared<base::RunLoop>(clock_)),
      opener_(std::make_shared<RecordingURLOpener>()),
      services_(services) {
  // The application is reset and the loop installed as main before anything can schedule work on a
  // previous loop.
  Application::reset();
  base::RunLoop::setMain(loop_);
  setTextMeasurer(nullptr);
  setImageDecoder(nullptr);
  Application::shared().setURLOpener(opener_);
  forgetLayerState();
  if (services_ == Services::Isolated) {
    setHTMLLayout(nullptr);
    imageTransport_ = std::make_shared<base::http::RecordingTransport>();
    setImageTransport(imageTransport_);
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-driver-XXXXXX").string();
    // mkdtemp fills in the Xs in place; if it fails, a fixed folder in the temp directory is used,
    // and it is not removed at destruction because cacheDir_ stays empty.
    if (::mkdtemp(pattern.data())) cacheDir_ = pattern;
    ImageLoader::shared().setCacheDirectory(cacheDir_.empty() ? std::filesystem::temp_directory_path() / "quill-driver"
                                                              : cacheDir_);
  }
}

Driver::~Driver() {
  // The application is reset before the shown window is dropped; the main loop is uninstalled
  // last, after everything that might use it.
  Application::reset();
  shownWindow_.reset();
  forgetLayerState();
  if (services_ == Services::Isolated) {
    setImageTransport(nullptr);
    std::error_code ec;
    if (!cacheDir_.empty()) std::filesystem::remove_all(cacheDir_, ec);
  }
  base::RunLoop::setMain(nullptr);
}

Application& Driver::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
  Application& app = Application::launch(std::move(delegate), options);
  settle();
  return app;
}

std::shared_ptr<Window> Driver::show(std::shared_ptr<ViewController> controller) {
  // Each show replaces the window of the previous call.
  shownWindow_ = make<Window>();
  shownWindow_->setRootViewController(std::move(controller));
  shownWindow_->makeKeyAndVisible();
  settle();
  return shownWindow_;
}

// ---------------------------------------------------------------- reading

ViewController* Driver::topViewController() const {
  Window* window = keyWindow();
  return window ? visibleScreen(window->rootViewController().get()) : nullptr;
}

std::string Driver::topClassName() const {
  ViewController* top = topViewController();
  return top ? top->className() : std::string();
}

std::optional<std::string> Driver::topTitle() const {
  ViewController* top = topViewController();
  if (!top) return std::nullopt;
  // The controller's own title wins; otherwise the navigation item's title is used.
  return top->title() ? top->title() : top->navigationItem().title();
}

std::vector<std::string> Driver::visibleTexts() const {
  std::vector<std::string> texts;
  if (Window* window = keyWindow()) {
    // Tables realise the rows that came into view when they lay out.
    window->layoutIfNeeded();
    auto drawn = drawnViews(*window);
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].rect.isEmpty()) continue;
      // Empty drawn rects are skipped, and a text counts only when some part of its view is left
      // uncovered.
      if (auto text = drawn[i].view->visibleText(); text && !uncovered(drawn, i).isEmpty()) texts.push_back(*text);
    }
  }
  return texts;
}

bool Driver::isTextVisible(const std::string& text) const {
  auto texts = visibleTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::optional<Rect> Driver::visibleRect(const View& view, bool evenIfCovered) const {
  Window* window = view.window();
  if (!window || window != keyWindow()) return std::nullopt;
  auto drawn = drawnViews(*window);
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].view != &view) continue;
    Rect rect = uncovered(drawn, i);
    // evenIfCovered falls back to the clipped rect, so a view under a cover that passes touches
    // through can still be aimed at.
    if (rect.isEmpty() && evenIfCovered) rect = drawn[i].rect;
    if (rect.isEmpty()) return std::nullopt;
    return rect;
  }
  return std::nullopt;
}

bool Driver::isVisible(const View& view) const { return visibleRect(view).has_value(); }

// ---------------------------------------------------------------- acting

bool Driver::fail(std::string reason) {
  failure_ = std::move(reason);
  return false;
}

std::optional<Point> Driver::tapPoint(View& target, bool acceptAncestor) {
  settle();
  // A finger reaches a view under a cover that lets touches through (the HUD): the hit test decides.
  auto rect = visibleRect(target, true);
  // The comma operator records the reason and then returns nullopt.
  if (!rect) return fail(target.className() + " is not visible in the key window"), std::nullopt;
  Window* window = target.window();
  Point p = rect->center();
  View* hit = window->hitTest(p);
  if (!hit) return fail(target.className() + " takes no touches"), std::nullopt;
  // The hit must be the target or inside it; with acceptAncestor, a hit on an ancestor (a cell
  // around a label that takes no touches) also counts.
  bool reaches = hit->isDescendantOfView(&target) || (acceptAncestor && target.isDescendantOfView(hit));
  if (!reaches) return fail(target.className() + " is covered by " + hit->className()), std::nullopt;
  // A disabled control fails the tap whether it is the hit view or the target.
  for (View* v : {hit, &target}) {
    if (auto* control = dynamic_cast<Control*>(v); control && !control->isEnabled()) {
      return fail(control->className() + " is disabled"), std::nullopt;
    }
  }
  return p;
}

void Driver::click(Point p, bool repeat) {
  Window* window = keyWindow();
  if (!window) return;
  // keep holds the window alive through touch handlers that might replace it.
  auto keep = std::static_pointer_cast<View>(window->shared_from_this());
  // Without repeat, the window ends its tap series, so this click cannot join an earlier one; the
  // second click of doubleClick passes repeat.
  if (!repeat) window->endTapSeries();
  window->touchBegan(p);
  window->touchEnded(p);
  settle();
}

bool Driver::tapAt(View& target, bool acceptAncestor) {
  auto keep = std::static_pointer_cast<View>(target.shared_from_this());
  auto p = tapPoint(target, acceptAncestor);
  if (!p) return false;
  click(*p, false);
  failure_.clear();
  return true;
}

// A view that takes no touches of its own may be reached through its ancestor.
bool Driver::tap(View& view) { return tapAt(view, !view.isUserInteractionEnabled()); }

std::optional<Point> Driver::tapPointOfText(const std::string& text) {
  settle();
  Window* window = keyWindow();
  if (!window) return fail("no key window"), std::nullopt;
  std::vector<std::shared_ptr<View>> candidates;
  // Every view showing exactly this text is collected and held strongly while taps run.
  eachView(*window, [&](View& v) {
    if (v.visibleText() == text) candidates.push_back(std::static_pointer_cast<View>(v.shared_from_this()));
  });
  std::string reasons;
  for (auto& candidate : candidates) {
    // Views not drawn at all are skipped silently; only the reasons of drawn candidates are
    // reported.
    if (!visibleRect(*candidate, true)) continue;
    if (auto p = tapPoint(*candidate, true)) return p;
    reasons += (reasons.empty() ? "" : "; ") + failure_;
  }
  fail("no tappable \"" + text + "\"" + (reasons.empty() ? std::string(" is visible") : ": " + reasons));
  return std::nullopt;
}

bool Driver::tapText(const std::string& text) {
  auto p = tapPointOfText(text);
  if (!p) return false;
  click(*p, false);
  failure_.clear();
  return true;
}

bool Driver::doubleClick(Point p, const std::function<void()>& between) {
  click(p, false);
  if (between) {
    between();
  } else {
    // With no callback, the manual clock moves by kDoubleClickGap between the two clicks.
    advance(kDoubleClickGap);
  }
  click(p, true);
  failure_.clear();
  return true;
}

bool Driver::doubleTap(View& view, const std::function<void()>& between) {
  auto keep = std::static_pointer_cast<View>(view.shared_from_this());
  auto p = tapPoint(view, !view.isUserInteractionEnabled());
  return p && doubleClick(*p, between);
}

bool Driver::doubleTapText(const std::string& text, const std::function<void()>& between) {
  auto p = tapPointOfText(text);
  return p && doubleClick(*p, between);
}

bool Driver::tapBack() {
  ViewController* top = topViewController();
  NavigationController* nav = top ? top->navigationController() : nullptr;
  // Going back needs at least two controllers on the stack.
  if (!nav || nav->viewControllers().size() < 2) return fail("the top screen has nothing to go back to");
  return tap(*nav->navigationBar()->backButton());
}

bool Driver::selectTab(size_t index) {
  Window* window = keyWindow();
  auto* tabs = window ? dynamic_cast<TabBarController*>(window->rootViewController().get()) : nullptr;
  if (!tabs) return fail("the window shows no tab bar controller");
  const auto& buttons = tabs->tabBar()->buttons();
  if (index >= buttons.size()) return fail("there is no tab " + std::to_string(index));
  return tap(*buttons[index]);
}

bool Driver::selectTab(const std::string& title) {
  Window* window = keyWindow();
  auto* tabs = window ? dynamic_cast<TabBarController*>(window->rootViewController().get()) : nullptr;
  if (!tabs) return fail("the window shows no tab bar controller");
  const auto& items = tabs->tabBar()->items();
  for (size_t i = 0; i < items.size(); ++i) {
    // The first tab with this title is chosen.
    if (items[i]->title() == title) return selectTab(i);
  }
  return fail("there is no tab \"" + title + "\"");
}

void Driver::drag(Point from, Point to, int steps) {
  settle();
  Window* window = keyWindow();
  if (!window) return;
  auto keep = std::static_pointer_cast<View>(window->shared_from_this());
  window->endTapSeries();
  window->touchBegan(from);
  // The finger moves in equal steps: 10 steps from y 600 to y 0 move 60 points each.
  for (int i = 1; i <= steps; ++i) {
    double f = double(i) / steps;
    window->touchMoved({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  window->touchEnded(to);
  settle();
}

void Driver::scroll(ScrollView& view, double dy) {
  auto keep = std::static_pointer_cast<View>(view.shared_from_this());
  // The loop stops once less than half a point remains, or after 1000 strokes.
  for (int stroke = 0; stroke < 1000 && std::abs(dy) >= 0.5; ++stroke) {
    settle();
    auto rect = visibleRect(view);
    if (!rect) return;
    // Bars laid over the view's edges (a tab bar over a list that runs under it) take no part of the
    // stroke: it stays within what the finger can reach.
    Window* window = view.window();
    auto reaches = [&](double y) {
      View* hit = window->hitTest({rect->midX(), y});
      return hit && hit->isDescendantOfView(&view);
    };
    // The ends are trimmed a point at a time until the hit test at midX lands in the view, bottom
    // first and then top.
    double top = rect->minY(), bottom = rect->maxY();
    while (bottom - top > 1 && !reaches(bottom - 1)) bottom -= 1;
    while (bottom - top > 1 && !reaches(top)) top += 1;
    rect = Rect{rect->x(), top, rect->width(), bottom - top};
    // Room for the stroke, less the pan's 10 points of slack at each end.
    double room = rect->height() - 2 * PanGestureRecognizer::kHysteresis - 2;
    if (room <= 0) return;
    double step = std::clamp(dy, -room, room);
    double x = rect->midX();
    // A positive dy starts near the bottom and drags up, which moves the content up; a negative dy
    // starts near the top and drags down.
    double fromY = step > 0 ? rect->maxY() - PanGestureRecognizer::kHysteresis - 1 : rect->minY() + PanGestureRecognizer::kHysteresis + 1;
    double before = view.contentOffset().y;
    drag({x, fromY}, {x, fromY - step}, 10);
    double moved = view.contentOffset().y - before;
    if (std::abs(moved) < 0.5) return;  // at an end
    // The distance actually moved is subtracted: dy 600 on a 667-point view has room 645, so one
    // stroke of 600 is enough unless the view stops sooner.
    dy -= moved;
  }
}

void Driver::pullToRefresh(ScrollView& view) {
  settle();
  auto rect = visibleRect(view);
  if (!rect) return;
  // Past the top the content follows at half speed: 150 points of finger pull it 70 points or more.
  double x = rect->midX(), y = rect->minY() + PanGestureRecognizer::kHysteresis + 1;
  drag({x, y}, {x, std::min(rect->maxY() - 1, y + 150)}, 15);
}

void Driver::pullUpToLoadMore(ScrollView& view) {
  // Scrolling by the content plus one screen always asks for more than there is, so the view stops
  // at its end before the pull up.
  scroll(view, view.contentSize().height + view.bounds().height());
  settle();
  auto rect = visibleRect(view);
  if (!rect) return;
  double x = rect->midX(), y = rect->maxY() - PanGestureRecognizer::kHysteresis - 1;
  drag({x, y}, {x, std::max(rect->minY() + 1, y - 150)}, 15);
}

// ---------------------------------------------------------------- text input

TextInput* Driver::editingInput() const { return editingTextInput(); }

bool Driver::typeText(View& input, const std::string& text) {
  View* target = &input;
  if (auto* bar = dynamic_cast<SearchBar*>(&input)) target = bar->searchField().get();
  if (!dynamic_cast<TextInput*>(target)) return fail(input.className() + " takes no text");
  if (!target->isFirstResponder() && !tap(*target)) return false;
  if (!target->isFirstResponder()) return fail(input.className() + " did not begin editing");
  return typeText(text);
}

bool Driver::typeText(const std::string& text) {
  TextInput* input = editingInput();
  if (!input) return fail("nothing is being edited");
  if (!input->takesTypedInput()) return fail("the input being edited takes no typing");
  auto keep = input->inputOwner().shared_from_this();
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    // Each character is appended to the current text, so typing always goes at the end, whatever
    // the cursor.
    input->replaceTextAsTyped(input->text() + text.substr(i, n));
    i += n;
    // Settling after each character lets handlers see every intermediate text.
    settle();
  }
  failure_.clear();
  return true;
}

bool Driver::clearText() {
  TextInput* input = editingInput();
  if (!input) return fail("nothing is being edited");
  auto keep = input->inputOwner().shared_from_this();
  input->replaceTextAsTyped("");
  settle();
  return true;
}

bool Driver::pressReturn() {
  TextInput* input = editingInput();
  if (!input) return fail("nothing is being edited");
  auto keep = input->inputOwner().shared_from_this();
  input->returnKeyPressed();
  settle();
  return true;
}

// ---------------------------------------------------------------- wheels and tables

bool Driver::pickRow(PickerView& picker, int row, int component) {
  settle();
  if (!isVisible(picker)) return fail("the picker is not visible");
  // Component and row are range-checked before the picker is touched.
  if (component < 0 || component >= picker.numberOfComponents() || row < 0 ||
      row >= picker.numberOfRowsInComponent(component)) {
    return fail("the picker has no row " + std::to_string(row) + " in wheel " + std::to_string(component));
  }
  auto keep = picker.shared_from_this();
  picker.pickRow(row, component);
  settle();
  return true;
}

bool Driver::pickDate(DatePicker& picker, base::Date date) {
  settle();
  if (!isVisible(picker)) return fail("the date picker is not visible");
  auto keep = picker.shared_from_this();
  picker.pickDate(date);
  settle();
  return true;
}

bool Driver::tapRow(TableView& table, IndexPath indexPath) {
  settle();
  if (indexPath.section >= table.numberOfSections() || indexPath.row >= table.numberOfRowsInSection(indexPath.section)) {
    return fail("the table has no such row");
  }
  // Cells exist only for visible rows, so the row is scrolled into view before its cell is looked
  // up.
  table.scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
  settle();
  auto cell = table.cellForRowAtIndexPath(indexPath);
  if (!cell) return fail("the row is not shown");
  return tap(*cell);
}

bool Driver::swipeToDelete(TableView& table, IndexPath indexPath) {
  table.scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
  settle();
  auto cell = table.cellForRowAtIndexPath(indexPath);
  auto rect = cell ? visibleRect(*cell) : std::nullopt;
  if (!rect) return fail("the row is not shown");
  double y = rect->midY();
  // The drag starts 20 points in from the right edge and goes left by twice kSwipeDistance plus 20
  // points.
  drag({rect->maxX() - 20, y}, {rect->maxX() - 20 - 2 * TableView::kSwipeDistance - 20, y});
  if (table.indexPathShowingDeleteConfirmation() != indexPath) return fail("the row offers no delete button");
  return true;
}

// ---------------------------------------------------------------- popups

std::vector<Driver::PopupInfo> Driver::popups() const {
  std::vector<PopupInfo> out;
  // This copies the queue's current kinds, titles, messages and button titles.
  for (auto& p : Popup::queue()) out.push_back({p->kind(), p->title(), p->message(), p->buttonTitles()});
  return out;
}

bool Driver::tapPopupButton(const std::string& title) {
  settle();
  auto queue = Popup::queue();
  if (queue.empty()) return fail("no alert or sheet is shown");
  // Only the front popup is searched, and the first button with the title, in view order, is
  // tapped.
  auto popup = queue.front();
  if (!popup->view()) return fail("the alert is not in a window");
  std::shared_ptr<View> button;
  eachView(*popup->view(), [&](View& v) {
    if (auto* b = dynamic_cast<Button*>(&v); b && !button && b->currentTitle() == title) {
      button = std::static_pointer_cast<View>(b->shared_from_this());
    }
  });
  if (!button) return fail("the alert has no button \"" + title + "\"");
  return tap(*button);
}

bool Driver::openURL(const std::string& url, const std::string& sourceApplication) {
  bool handled = Application::shared().openedWithURL(url, sourceApplication);
  settle();
  return handled;
}

void Driver::receiveRemoteNotification(const nlohmann::json& userInfo) {
  Application::shared().receiveRemoteNotification(userInfo);
  settle();
}

void Driver::memoryWarning() {
  Application::shared().didReceiveMemoryWarning();
  settle();
}

std::vector<std::string> Driver::calledNumbers() const {
  // Returns the calls recorded by the RecordingURLOpener; if another opener has been installed,
  // the result is empty.
  auto* recording = dynamic_cast<RecordingURLOpener*>(Application::shared().urlOpener().get());
  return recording ? recording->calls() : std::vector<std::string>{};
}

// ---------------------------------------------------------------- time

void Driver::settle() {
  // Work that schedules more work for "now" runs in the following turns; a loop that never ends is cut.
  for (int turn = 0; turn < 100; ++turn) {
    bool ran = loop_->runDue();
    // Layout runs every turn, so work that layout schedules runs in the next turn.
    if (Window* window = keyWindow()) window->layoutIfNeeded();
    if (!ran) break;
  }
}

void Driver::advance(double seconds) {
  loop_->advance(seconds);
  settle();
}

bool Driver::waitFor(const std::function<bool()>& cond, double timeout) {
  // The window is laid out before every check, so conditions on visible text see rows that have
  // just scrolled into view.
  bool met = loop_->runUntil([&] {
    if (Window* window = keyWindow()) window->layoutIfNeeded();
    return cond();
  }, timeout);
  settle();
  return met;
}

bool Driver::waitForText(const std::string& text, double timeout) {
  return waitFor([&] { return isTextVisible(text); }, timeout);
}

}  // namespace ui::testing
