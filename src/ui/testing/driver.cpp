#include "ui/testing/driver.h"

#include "ui/control.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/text.h"

namespace ui::testing {

namespace {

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

bool shown(const View& view) { return !view.isHidden() && view.alpha() >= 0.01f; }

void collectTexts(const View& view, Rect clip, std::vector<std::string>& out) {
  if (!shown(view)) return;
  Rect visible = view.convertRectToView(view.bounds(), nullptr).intersection(clip);
  if (auto text = view.visibleText(); text && !visible.isEmpty()) out.push_back(*text);
  if (view.clipsToBounds()) {
    if (visible.isEmpty()) return;
    clip = visible;
  }
  for (auto& child : view.subviews()) collectTexts(*child, clip, out);
}

template <class F>
void eachView(View& view, const F& f) {
  f(view);
  for (auto& child : view.subviews()) eachView(*child, f);
}

}  // namespace

Driver::Driver()
    : clock_(std::make_shared<base::ManualClock>()),
      loop_(std::make_shared<base::RunLoop>(clock_)),
      opener_(std::make_shared<RecordingURLOpener>()) {
  Application::reset();
  base::RunLoop::setMain(loop_);
  setTextMeasurer(nullptr);
  setImageDecoder(nullptr);
  Application::shared().setURLOpener(opener_);
}

Driver::~Driver() {
  Application::reset();
  shownWindow_.reset();
  base::RunLoop::setMain(nullptr);
}

Application& Driver::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
  Application& app = Application::launch(std::move(delegate), options);
  settle();
  return app;
}

std::shared_ptr<Window> Driver::show(std::shared_ptr<ViewController> controller) {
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
  return top->title() ? top->title() : top->navigationItem().title();
}

std::vector<std::string> Driver::visibleTexts() const {
  std::vector<std::string> texts;
  if (Window* window = keyWindow()) collectTexts(*window, window->bounds(), texts);
  return texts;
}

bool Driver::isTextVisible(const std::string& text) const {
  auto texts = visibleTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::optional<Rect> Driver::visibleRect(const View& view) const {
  Window* window = view.window();
  if (!window || window != keyWindow()) return std::nullopt;
  Rect rect = view.convertRectToView(view.bounds(), nullptr).intersection(window->bounds());
  for (const View* v = &view; v; v = v->superview()) {
    if (!shown(*v)) return std::nullopt;
    if (v != &view && v->clipsToBounds()) rect = rect.intersection(v->convertRectToView(v->bounds(), nullptr));
  }
  if (rect.isEmpty()) return std::nullopt;
  return rect;
}

bool Driver::isVisible(const View& view) const { return visibleRect(view).has_value(); }

// ---------------------------------------------------------------- acting

bool Driver::fail(std::string reason) {
  failure_ = std::move(reason);
  return false;
}

bool Driver::tapAt(View& target, bool acceptAncestor) {
  auto keep = std::static_pointer_cast<View>(target.shared_from_this());
  settle();
  auto rect = visibleRect(target);
  if (!rect) return fail(target.className() + " is not visible in the key window");
  Window* window = target.window();
  Point p = rect->center();
  View* hit = window->hitTest(p);
  if (!hit) return fail(target.className() + " takes no touches");
  bool reaches = hit->isDescendantOfView(&target) || (acceptAncestor && target.isDescendantOfView(hit));
  if (!reaches) return fail(target.className() + " is covered by " + hit->className());
  for (View* v : {hit, &target}) {
    if (auto* control = dynamic_cast<Control*>(v); control && !control->isEnabled()) {
      return fail(control->className() + " is disabled");
    }
  }
  auto windowKeep = std::static_pointer_cast<View>(window->shared_from_this());
  window->touchBegan(p);
  window->touchEnded(p);
  settle();
  failure_.clear();
  return true;
}

bool Driver::tap(View& view) { return tapAt(view, !view.isUserInteractionEnabled()); }

bool Driver::tapText(const std::string& text) {
  settle();
  Window* window = keyWindow();
  if (!window) return fail("no key window");
  std::vector<std::shared_ptr<View>> candidates;
  eachView(*window, [&](View& v) {
    if (v.visibleText() == text) candidates.push_back(std::static_pointer_cast<View>(v.shared_from_this()));
  });
  std::string reasons;
  for (auto& candidate : candidates) {
    if (!isVisible(*candidate)) continue;
    if (tapAt(*candidate, true)) return true;
    reasons += (reasons.empty() ? "" : "; ") + failure_;
  }
  return fail("no tappable \"" + text + "\"" + (reasons.empty() ? std::string(" is visible") : ": " + reasons));
}

bool Driver::tapBack() {
  ViewController* top = topViewController();
  NavigationController* nav = top ? top->navigationController() : nullptr;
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
    if (items[i]->title() == title) return selectTab(i);
  }
  return fail("there is no tab \"" + title + "\"");
}

void Driver::drag(Point from, Point to, int steps) {
  settle();
  Window* window = keyWindow();
  if (!window) return;
  auto keep = std::static_pointer_cast<View>(window->shared_from_this());
  window->touchBegan(from);
  for (int i = 1; i <= steps; ++i) {
    double f = double(i) / steps;
    window->touchMoved({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  window->touchEnded(to);
  settle();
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
  auto* recording = dynamic_cast<RecordingURLOpener*>(Application::shared().urlOpener().get());
  return recording ? recording->calls() : std::vector<std::string>{};
}

// ---------------------------------------------------------------- time

void Driver::settle() {
  // Work that schedules more work for "now" runs in the following turns; a loop that never ends is cut.
  for (int turn = 0; turn < 100; ++turn) {
    bool ran = loop_->runDue();
    if (Window* window = keyWindow()) window->layoutIfNeeded();
    if (!ran) break;
  }
}

void Driver::advance(double seconds) {
  loop_->advance(seconds);
  settle();
}

bool Driver::waitFor(const std::function<bool()>& cond, double timeout) {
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
