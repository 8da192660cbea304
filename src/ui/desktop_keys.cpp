/*
 * Finds what stands in front of the key window and routes Esc, Enter and the arrow keys to it, to
 * the wheel of the input being edited, or to an open drop-down list. front() scans the window's
 * layers from the top down, skipping hidden ones. It stops at the first layer that is the shown
 * popup's view, holds a shown popup sheet, or answers keys itself or through its view controller.
 * Front keeps that box and its view alive while a key acts on it. Each key function looks up its
 * target anew and returns whether the key was used.
 */
#include "ui/desktop_keys.h"

#include "ui/alert.h"
#include "ui/application.h"
#include "ui/date_picker.h"
#include "ui/drop_down_menu.h"
#include "ui/keyboard.h"
#include "ui/picker_view.h"
#include "ui/popup_sheet_view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

namespace {

// The box in front of the key window: the alert or sheet shown, a popup sheet, or a layer that answers
// the keys itself; `view` is what it draws, and holds it meanwhile.
struct Front {
  std::shared_ptr<Popup> popup;
  std::shared_ptr<PopupSheetView> sheet;
  AnswersKeys* answers = nullptr;
  std::shared_ptr<Object> keep;  // what `answers` is
  std::shared_ptr<View> view;

  explicit operator bool() const { return view != nullptr; }
  bool holds(const View* v) const {
    while (v && v != view.get()) v = v->superview();
    return v != nullptr;
  }
};

Front front() {
  Window* window = Application::shared().keyWindow();
  if (!window) return {};
  auto queue = Popup::queue();
  // Only the head of the popup queue counts, and only while it is visible.
  std::shared_ptr<Popup> shown = !queue.empty() && queue.front()->isVisible() ? queue.front() : nullptr;
  const auto layers = window->subviews();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const auto& layer = *it;
    if (layer->isHidden()) continue;
    if (shown && layer == shown->view()) return {shown, nullptr, nullptr, nullptr, layer};
    // A popup sheet stands on a backdrop of its own.
    for (const auto& child : layer->subviews()) {
      if (auto sheet = std::dynamic_pointer_cast<PopupSheetView>(child); sheet && sheet->isShown()) {
        return {nullptr, sheet, nullptr, nullptr, sheet};
      }
    }
    if (auto* answers = dynamic_cast<AnswersKeys*>(layer.get())) return {nullptr, nullptr, answers, layer, layer};
    if (ViewController* controller = layer->viewController()) {
      if (auto* answers = dynamic_cast<AnswersKeys*>(controller)) {
        return {nullptr, nullptr, answers, controller->shared_from_this(), layer};
      }
    }
  }
  // A visible popup whose view is not among the visible layers still stands in front.
  if (shown) return {shown, nullptr, nullptr, nullptr, shown->view()};
  return {};
}

View* firstResponder() {
  Window* window = Application::shared().keyWindow();
  return window ? window->firstResponder() : nullptr;
}

PickerView* wheelOf(View* input) {
  if (!input) return nullptr;
  auto view = input->inputView();
  if (auto* picker = dynamic_cast<PickerView*>(view.get())) return picker;
  if (auto* date = dynamic_cast<DatePicker*>(view.get())) return date->pickerView().get();
  return nullptr;
}

// The cancel or done of the bar above the wheel of the input being edited, or without one the end of
// its editing.
bool endInputWheel(BarButtonSystemItem which) {
  View* input = firstResponder();
  if (!input || !input->inputView()) return false;
  // Holds the input while the bar item's action or the resign runs, since either can release it.
  auto keep = input->shared_from_this();
  if (auto item = KeyboardManager::wheelBarItem(which)) {
    item->sendAction();
    return true;
  }
  KeyboardManager::sharedManager().resignFirstResponder();
  return true;
}

// The drop-down menu shown in the tree with its list open.
DropDownMenu* openMenu(View& view) {
  if (view.isHidden()) return nullptr;
  // Searches depth first and skips hidden subtrees; the first menu found with an open column wins.
  if (auto* menu = dynamic_cast<DropDownMenu*>(&view); menu && menu->openColumn()) return menu;
  for (const auto& child : view.subviews())
    if (auto* menu = openMenu(*child)) return menu;
  return nullptr;
}

}  // namespace

bool pressEscapeOnPopup() {
  Front f = front();
  if (f.sheet) {
    f.sheet->hide();
  } else if (f.popup) {
    if (auto index = f.popup->escapeButtonIndex()) f.popup->tapButtonAtIndex(*index);
  } else if (f.answers) {
    f.answers->escapePressed();
  }
  // The key counts as used whenever a box stands in front, even a popup without an escape button,
  // so it reaches nothing behind the box.
  return bool(f);
}

bool closeInputWheel() { return endInputWheel(BarButtonSystemItem::Cancel); }

bool confirmInputWheel() { return endInputWheel(BarButtonSystemItem::Done); }

bool closeMenuList() {
  Window* window = Application::shared().keyWindow();
  DropDownMenu* menu = window ? openMenu(*window) : nullptr;
  if (!menu) return false;
  auto keep = menu->shared_from_this();
  menu->closeList();
  return true;
}

bool pressEnterOnPopup() {
  Front f = front();
  if (!f) return false;
  if (f.popup) {
    if (auto index = f.popup->enterButtonIndex()) f.popup->tapButtonAtIndex(*index);
    return true;
  }
  if (f.answers && f.answers->enterPressed()) return true;
  // A box that did not take Enter still swallows it, unless the first responder is inside the box,
  // where Enter is that input's return key.
  return !f.holds(firstResponder());
}

bool stepInputWheel(int rows) {
  PickerView* picker = wheelOf(firstResponder());
  if (!picker) return false;
  auto keep = picker->shared_from_this();
  return picker->stepRow(picker->componentInHand(), rows);
}

bool moveInputWheelHand(int by) {
  PickerView* picker = wheelOf(firstResponder());
  if (!picker) return false;
  auto keep = picker->shared_from_this();
  return picker->moveComponentInHand(by);
}

bool boxStandsInFrontOf(const View& view) {
  Front f = front();
  return f && !f.holds(&view);
}

}  // namespace ui
