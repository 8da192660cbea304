#include "ui/desktop_keys.h"

#include "ui/alert.h"
#include "ui/application.h"
#include "ui/date_picker.h"
#include "ui/keyboard.h"
#include "ui/picker_view.h"
#include "ui/popup_sheet_view.h"
#include "ui/toolbar.h"
#include "ui/window.h"

namespace ui {

namespace {

// What stands in front of the key window: the alert or sheet shown, or a popup sheet.
struct Front {
  std::shared_ptr<Popup> popup;
  std::shared_ptr<PopupSheetView> sheet;
};

Front front() {
  Window* window = Application::shared().keyWindow();
  if (!window) return {};
  auto queue = Popup::queue();
  std::shared_ptr<Popup> shown = !queue.empty() && queue.front()->isVisible() ? queue.front() : nullptr;
  const auto& layers = window->subviews();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (shown && *it == shown->view()) return {shown, nullptr};
    // A popup sheet stands on a backdrop of its own.
    for (const auto& child : (*it)->subviews()) {
      if (auto sheet = std::dynamic_pointer_cast<PopupSheetView>(child); sheet && sheet->isShown()) return {nullptr, sheet};
    }
  }
  return {shown, nullptr};
}

PickerView* wheelOf(View* input) {
  if (!input) return nullptr;
  auto view = input->inputView();
  if (auto* picker = dynamic_cast<PickerView*>(view.get())) return picker;
  if (auto* date = dynamic_cast<DatePicker*>(view.get())) return date->pickerView().get();
  return nullptr;
}

}  // namespace

bool pressEscapeOnPopup() {
  Front f = front();
  if (f.sheet) {
    f.sheet->hide();
    return true;
  }
  if (!f.popup) return false;
  if (auto index = f.popup->escapeButtonIndex()) f.popup->tapButtonAtIndex(*index);
  return true;
}

bool closeInputWheel() {
  Window* window = Application::shared().keyWindow();
  View* input = window ? window->firstResponder() : nullptr;
  if (!input || !input->inputView()) return false;
  auto keep = input->shared_from_this();
  if (auto bar = std::dynamic_pointer_cast<Toolbar>(input->inputAccessoryView())) {
    for (const auto& item : bar->items()) {
      if (item->systemItem() == BarButtonSystemItem::Cancel && item->isEnabled()) {
        item->sendAction();
        return true;
      }
    }
  }
  KeyboardManager::sharedManager().resignFirstResponder();
  return true;
}

bool pressEnterOnPopup() {
  Front f = front();
  if (f.sheet) return true;
  if (!f.popup) return false;
  if (auto index = f.popup->enterButtonIndex()) f.popup->tapButtonAtIndex(*index);
  return true;
}

bool stepInputWheel(int rows) {
  Window* window = Application::shared().keyWindow();
  PickerView* picker = wheelOf(window ? window->firstResponder() : nullptr);
  if (!picker) return false;
  auto keep = picker->shared_from_this();
  return picker->stepRow(picker->lastTurnedComponent(), rows);
}

}  // namespace ui
