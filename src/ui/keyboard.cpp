/*
 * KeyboardManager is a singleton that keeps the first responder above the keyboard and moves focus
 * between text inputs. On each first-responder change in the key window it first undoes its last
 * adjustment. It then adds bottom inset to the enclosing scroll views and scrolls them, and shifts
 * the root view up if that is not enough, recording every change so that restore() can reverse it.
 * inputOrder() collects the focusable text inputs on the responder's screen sorted by position,
 * and go() steps along that order.
 */
#include "ui/keyboard.h"

#include <algorithm>
#include <cmath>

#include "ui/application.h"
#include "ui/scroll_view.h"
#include "ui/text_input.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

KeyboardManager& KeyboardManager::sharedManager() {
  // Created on first use.
  static KeyboardManager manager;
  return manager;
}

KeyboardManager::KeyboardManager() {
  observer_ = base::NotificationCenter::defaultCenter().addObserver(
      kFirstResponderDidChangeNotification, [this](const base::Notification& n) {
        // Only notifications whose object is a non-null Window* are handled.
        if (auto* const* window = std::any_cast<Window*>(&n.object); window && *window) responderChanged(**window);
      });
}

void KeyboardManager::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Turning it off also undoes any inset or shift now in place.
  if (!enabled) restore();
}

bool KeyboardManager::resignFirstResponder() {
  Window* window = Application::shared().keyWindow();
  if (!window || !window->firstResponder()) return false;
  return window->endEditing(true);
}

KeyboardManager::Order KeyboardManager::inputOrder() {
  Order order;
  Window* window = Application::shared().keyWindow();
  View* responder = window ? window->firstResponder() : nullptr;
  // Returns an empty order when the responder is not a text input.
  if (!responder || !dynamic_cast<TextInput*>(responder)) return order;
  View* layer = responder;
  while (layer->superview() && layer->superview() != window) layer = layer->superview();
  struct Place {
    View* view;
    Rect frame;
  };
  std::vector<Place> found;
  auto visit = [&](auto& self, View& v) -> void {
    // Hidden, nearly transparent or non-interactive views are skipped together with everything
    // inside them.
    if (v.isHidden() || v.alpha() < 0.01f || !v.isUserInteractionEnabled()) return;
    if (dynamic_cast<TextInput*>(&v)) {
      // The responder is always listed. The search does not go inside a text input's own subviews.
      if (&v == responder || v.canBecomeFirstResponder()) found.push_back({&v, v.convertRectToView(v.bounds(), nullptr)});
      return;
    }
    for (auto& child : v.subviews()) self(self, *child);
  };
  visit(visit, *layer);
  // Inputs on one line (their tops within a point) go left to right.
  std::stable_sort(found.begin(), found.end(), [](const Place& a, const Place& b) {
    // Tops of 100 and 100.5 count as one line and are ordered by x, while tops of 100 and 102 are
    // ordered by top. stable_sort keeps tree order for ties.
    if (std::abs(a.frame.minY() - b.frame.minY()) > 1) return a.frame.minY() < b.frame.minY();
    return a.frame.minX() < b.frame.minX();
  });
  for (auto& place : found) {
    if (place.view == responder) order.current = int(order.inputs.size());
    order.inputs.push_back(place.view);
  }
  return order;
}

bool KeyboardManager::canGoPrevious() const { return inputOrder().current > 0; }

bool KeyboardManager::canGoNext() const {
  Order order = inputOrder();
  return order.current >= 0 && order.current + 1 < int(order.inputs.size());
}

bool KeyboardManager::goPrevious() { return go(-1); }
bool KeyboardManager::goNext() { return go(1); }

bool KeyboardManager::go(int step) {
  Order order = inputOrder();
  int target = order.current + step;
  if (order.current < 0) return false;
  if (target < 0 || target >= int(order.inputs.size())) {
    auto* input = dynamic_cast<TextInput*>(order.inputs[size_t(order.current)]);
    // At either end, focus leaves only if the input allows it and resigning succeeds.
    return input && input->leavesOnTabAtEnd() && resignFirstResponder();
  }
  auto input = order.inputs[size_t(target)]->shared_from_this();
  auto* view = static_cast<View*>(input.get());
  // The current input's enabled Done item, if any, fires before focus moves.
  if (auto done = wheelBarItem(BarButtonSystemItem::Done)) done->sendAction();
  if (!view->window() || !view->becomeFirstResponder()) return false;
  // Into view in every scroll view around it, innermost first.
  for (View* v = view->superview(); v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || dynamic_cast<TextView*>(scroll)) continue;
    // Scrolls without animation.
    scroll->scrollRectToVisible(view->convertRectToView(view->bounds(), scroll), false);
  }
  return true;
}

std::shared_ptr<Toolbar> KeyboardManager::cancelDoneToolbar(BarButtonItemPtr cancel, BarButtonItemPtr done) {
  auto bar = make<Toolbar>();
  bar->setItems({std::move(cancel), make<BarButtonItem>(BarButtonSystemItem::FlexibleSpace), std::move(done)});
  return bar;
}

BarButtonItemPtr KeyboardManager::wheelBarItem(BarButtonSystemItem which) {
  Window* window = Application::shared().keyWindow();
  View* input = window ? window->firstResponder() : nullptr;
  // Applies only to inputs that have their own input view and a Toolbar as their accessory.
  if (!input || !input->inputView()) return nullptr;
  auto bar = std::dynamic_pointer_cast<Toolbar>(input->inputAccessoryView());
  if (!bar) return nullptr;
  for (const auto& item : bar->items())
    if (item->systemItem() == which && item->isEnabled()) return item;
  return nullptr;
}

void KeyboardManager::reset() {
  restore();
  enabled_ = true;
  distance_ = 10;
}

void KeyboardManager::restore() {
  for (auto& adjustment : scrolled_) {
    auto view = std::static_pointer_cast<ScrollView>(adjustment.view.lock());
    if (!view) continue;
    EdgeInsets inset = view->contentInset();
    // Only the amount that was added is removed, so other inset changes made in the meantime
    // survive.
    inset.bottom -= adjustment.addedInset;
    view->setContentInset(inset);
  }
  scrolled_.clear();
  if (auto root = movedRoot_.lock()) {
    Rect f = root->frame();
    // Moves the root back down by the amount it was shifted up.
    root->setFrame(f.offsetBy(0, rootShift_));
  }
  movedRoot_.reset();
  rootShift_ = 0;
}

void KeyboardManager::responderChanged(Window& window) {
  if (Application::shared().keyWindow() != &window) return;
  // The earlier adjustment is undone first, so adjustments never stack.
  restore();
  View* responder = window.firstResponder();
  if (!enabled_ || !responder) return;
  Rect area = window.inputAreaFrame();
  if (area.isEmpty()) return;
  Rect field = responder->convertRectToView(responder->bounds(), nullptr);
  // How far the field's bottom must rise to sit distance_ above the keyboard: a bottom at 700, a
  // keyboard top at 600 and a distance of 10 give 110.
  double overlap = field.maxY() - (area.minY() - distance_);
  // The scroll views around the input scroll first, innermost first; a text view's own scrolling
  // does not bring it into view.
  for (View* v = responder->superview(); v && overlap > 0; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    if (!scroll || !scroll->isScrollEnabled() || dynamic_cast<TextView*>(scroll)) continue;
    Rect visible = scroll->convertRectToView(scroll->bounds(), nullptr);
    // The part of the scroll view under the keyboard becomes extra bottom inset, so the content
    // can scroll clear of it.
    double covered = std::max(0.0, visible.maxY() - area.minY());
    EdgeInsets inset = scroll->contentInset();
    inset.bottom += covered;
    scroll->setContentInset(inset);
    scrolled_.push_back({std::static_pointer_cast<View>(scroll->shared_from_this()), covered});
    Point offset = scroll->contentOffset();
    // Limited by the maximum offset, read after the inset grew. Whatever overlap remains passes to
    // the next scroll view out.
    double target = std::min(scroll->maximumContentOffset().y, offset.y + overlap);
    if (target > offset.y) {
      scroll->setContentOffset({offset.x, target});
      overlap -= target - offset.y;
    }
  }
  if (overlap <= 0) return;
  // Else the screen moves up, but never so far that the input leaves the top.
  auto root = window.rootViewController() ? window.rootViewController()->view() : nullptr;
  if (!root) return;
  // Measured again, because the scrolling above may have moved the field.
  field = responder->convertRectToView(responder->bounds(), nullptr);
  // The shift never exceeds the field's top, so the field stays on screen: an overlap of 110 with
  // a top at 40 moves the root up by 40.
  double shift = std::min(overlap, std::max(0.0, field.minY()));
  if (shift <= 0) return;
  root->setFrame(root->frame().offsetBy(0, -shift));
  movedRoot_ = root;
  rootShift_ = shift;
}

}  // namespace ui
