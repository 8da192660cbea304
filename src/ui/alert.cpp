/*
 * Keeps a process-wide queue of alerts and action sheets and shows only the front one, as views
 * added to the key window. show() queues a popup once and asks PopupPresenter to present the front
 * one. close() is reached from dismiss() and from button taps; it removes the views, drops the
 * popup from the queue and presents the next one. makeView() builds a dimming veil holding either
 * a centred alert panel or bottom-anchored sheet panels. Each button's touch handler holds the
 * popup only weakly. AlertView and ActionSheet add buttons with roles and wrap their actions.
 */
#include "ui/alert.h"

#include <algorithm>
#include <deque>

#include "ui/application.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/window.h"

namespace ui {

namespace {

// Text inside the alert is 32 narrower than the panel (16 on each side), so labels are 238 wide.
constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;
constexpr double kHairline = 0.5;
constexpr Color kHairlineColor = Color::white(0.8f);
constexpr Color kDestructiveRed = Color::rgb(1, 0.231f, 0.188f);

// A function-local static, so the deque is built on first use. Its shared_ptrs keep queued popups
// alive after callers drop theirs, and the front entry is the one shown or about to be shown.
std::deque<std::shared_ptr<Popup>>& popups() {
  static std::deque<std::shared_ptr<Popup>> list;
  return list;
}

// Label height comes from sizeThatFits with an unbounded height at the given width. The label is
// centred horizontally in parent, and callers add its frame height to their running y.
std::shared_ptr<Label> makeLabel(const std::string& text, Font font, Color color, double width, View& parent, double y) {
  auto label = make<Label>();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(0);
  label->setTextAlignment(TextAlignment::Center);
  Size s = label->sizeThatFits({width, 0});
  label->setFrame({(parent.frame().width() - width) / 2, y, width, s.height});
  parent.addSubview(label);
  return label;
}

// Interaction is off, so the separator never receives touches itself.
std::shared_ptr<View> hairline(Rect frame, View& parent) {
  auto line = make<View>(frame);
  line->setBackgroundColor(kHairlineColor);
  line->setUserInteractionEnabled(false);
  parent.addSubview(line);
  return line;
}

}  // namespace

// Shows the first popup of the queue, and the next when one closes.
class PopupPresenter {
 public:
  // Does nothing while the front popup's veil is already in a superview, so repeated calls are
  // harmless. With no key window the popup stays queued until a later show(), close() or queue()
  // tries again.
  static void showFront() {
    auto& list = popups();
    if (list.empty()) return;
    auto front = list.front();
    if (front->view_ && front->view_->superview()) return;
    Window* window = Application::shared().keyWindow();
    if (!window) return;  // it shows once a window is key and the next one is asked for
    // makeView reads the same key window's bounds, so the veil covers the window it is added to.
    front->view_ = front->makeView();
    window->addSubview(front->view_);
  }

  // keep holds a strong reference, because erasing the queue entry may drop the last owner while
  // popup is still in use. A popup that is not queued leaves the queue unchanged.
  static void close(Popup& popup) {
    auto keep = popup.shared_from_this();
    if (popup.view_) {
      popup.view_->removeFromSuperview();
      popup.view_.reset();
    }
    auto& list = popups();
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &popup; }), list.end());
    // If popup was not the front one, the front is still shown and this call does nothing.
    showFront();
  }
};

std::vector<std::string> Popup::buttonTitles() const {
  std::vector<std::string> out;
  for (auto& b : buttons_) out.push_back(b.title);
  return out;
}

// The returned index is the entry's position in buttons_. Taps, delegates and the index getters
// use this index, even where a sheet draws buttons in another order.
size_t Popup::addButtonEntry(std::string title, Role role, std::function<void()> action) {
  buttons_.push_back({std::move(title), role, std::move(action)});
  return buttons_.size() - 1;
}

bool Popup::isVisible() const { return view_ && view_->superview(); }

// shared_from_this yields the Object base, hence the cast; the popup must already be owned by a
// shared_ptr. The find keeps a second show() from queueing it twice.
void Popup::show() {
  auto& list = popups();
  auto self = std::static_pointer_cast<Popup>(shared_from_this());
  if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
  PopupPresenter::showFront();
}

void Popup::dismiss() { PopupPresenter::close(*this); }

// Out-of-range indexes are ignored. Closing first means the action and buttonTapped run after the
// views are gone and the next queued popup, if any, has been presented; keep holds the popup
// through them.
void Popup::tapButtonAtIndex(size_t index) {
  if (index >= buttons_.size()) return;
  auto keep = shared_from_this();
  PopupPresenter::close(*this);
  if (auto action = buttons_[index].action) action();
  buttonTapped(index);
}

// With duplicate titles, the first match is tapped.
bool Popup::tapButtonWithTitle(const std::string& title) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].title == title) {
      tapButtonAtIndex(i);
      return true;
    }
  }
  return false;
}

// The first Cancel-role button wins. Failing that, an alert whose only button is Default gives 0,
// while a sheet without a cancel button gives none.
std::optional<size_t> Popup::escapeButtonIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].role == Role::Cancel) return i;
  }
  if (kind_ == Kind::Alert && buttons_.size() == 1) return 0;
  return std::nullopt;
}

// Scans from the end, so [Cancel, Delete, Save] gives 2. The fallback is reached only when every
// button cancels, and then only a single-button alert yields 0.
std::optional<size_t> Popup::enterButtonIndex() const {
  if (kind_ != Kind::Alert || buttons_.empty()) return std::nullopt;
  for (size_t i = buttons_.size(); i-- > 0;) {
    if (buttons_[i].role != Role::Cancel) return i;
  }
  if (buttons_.size() == 1) return 0;
  return std::nullopt;
}

// Presents a waiting popup first, in case a window has become key since it was queued.
std::vector<std::shared_ptr<Popup>> Popup::queue() {
  PopupPresenter::showFront();
  return {popups().begin(), popups().end()};
}

// Moving the deque out leaves it in an unspecified state, hence the clear. No action or
// buttonTapped runs for the forgotten popups.
void Popup::reset() {
  auto list = std::move(popups());
  popups().clear();
  for (auto& p : list) {
    if (p->view_) p->view_->removeFromSuperview();
    p->view_.reset();
  }
}

std::shared_ptr<View> Popup::makeView() {
  Window* window = Application::shared().keyWindow();
  // Without a key window, the layout uses a 375x667 area.
  Rect area = window ? window->bounds() : Rect{0, 0, 375, 667};
  auto veil = make<View>(area);
  veil->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  veil->setBackgroundColor(Color::black().withAlpha(0.4f));
  std::weak_ptr<Object> weakSelf = weak_from_this();
  // Captures the surrounding locals by reference for this call only. The touch action keeps just
  // the weak pointer and the index, so a tap after the popup is gone does nothing. Cancel titles
  // are bold; sheet titles are 20 point and alert titles 17.
  auto makeButton = [&](size_t index, View& parent, Rect frame, bool sheet) {
    const Button& entry = buttons_[index];
    auto button = make<ui::Button>(ButtonType::System);
    button->setTitle(entry.title, ControlStateNormal);
    bool bold = entry.role == Role::Cancel;
    button->titleLabel()->setFont(bold ? Font::boldSystemFont(sheet ? 20 : 17) : Font::systemFont(sheet ? 20 : 17));
    if (entry.role == Role::Destructive) button->setTitleColor(kDestructiveRed, ControlStateNormal);
    button->setFrame(frame);
    button->addAction([weakSelf, index](Control&) {
      if (auto self = weakSelf.lock()) static_cast<Popup*>(self.get())->tapButtonAtIndex(index);
    }, ControlEventTouchUpInside);
    parent.addSubview(button);
  };

  if (kind_ == Kind::Alert) {
    auto panel = make<View>(Rect{0, 0, kAlertWidth, 0});
    panel->setBackgroundColor(Color::white(0.97f));
    panel->setCornerRadius(13);
    panel->setClipsToBounds(true);
    // y runs down the panel: 20 of padding, the title height plus 4, the message height, 20 more,
    // then the button rows. The final y is the panel's height.
    double y = 20;
    const double textWidth = kAlertWidth - 32;
    if (title_) y += makeLabel(*title_, Font::boldSystemFont(17), Color::black(), textWidth, *panel, y)->frame().height() + 4;
    if (message_) y += makeLabel(*message_, Font::systemFont(13), Color::black(), textWidth, *panel, y)->frame().height();
    y += 20;
    // Exactly two buttons sit side by side, each 135 wide, with a vertical hairline at 135. Any
    // other count, zero included, stacks full-width rows, each under its own hairline.
    if (buttons_.size() == 2) {
      hairline({0, y, kAlertWidth, kHairline}, *panel);
      hairline({kAlertWidth / 2, y, kHairline, kAlertButtonHeight}, *panel);
      makeButton(0, *panel, {0, y, kAlertWidth / 2, kAlertButtonHeight}, false);
      makeButton(1, *panel, {kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight}, false);
      y += kAlertButtonHeight;
    } else {
      for (size_t i = 0; i < buttons_.size(); ++i) {
        hairline({0, y, kAlertWidth, kHairline}, *panel);
        makeButton(i, *panel, {0, y, kAlertWidth, kAlertButtonHeight}, false);
        y += kAlertButtonHeight;
      }
    }
    // Centred in the area: with y = 150 in a 375x667 area, the frame is (52.5, 258.5, 270, 150).
    panel->setFrame({(area.width() - kAlertWidth) / 2, (area.height() - y) / 2, kAlertWidth, y});
    panel->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    veil->addSubview(panel);
    return veil;
  }

  // Action sheet: the buttons in one panel, the cancel button in its own panel below.
  const double width = area.width() - 2 * kSheetMargin;
  // The sheet spans the area less 8 on each side, so it is 359 wide in a 375-wide area.
  auto panel = make<View>(Rect{0, 0, width, 0});
  panel->setBackgroundColor(Color::white(0.97f));
  panel->setCornerRadius(13);
  panel->setClipsToBounds(true);
  double y = 0;
  // The title gets 14 of padding above and below.
  if (title_) {
    y += 14;
    y += makeLabel(*title_, Font::systemFont(13), Color::gray(), width - 32, *panel, y)->frame().height() + 14;
  }
  std::optional<size_t> cancel;
  std::vector<size_t> order;
  // Destructive entries are placed ahead of the others in the display order; Default entries
  // follow in the order they were added.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].role == Role::Destructive) order.insert(order.begin(), i);
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].role == Role::Cancel) cancel = i;
    else if (buttons_[i].role == Role::Default) order.push_back(i);
  }
  for (size_t i : order) {
    // With no title, the first row gets no separator above it, since y is still 0.
    if (y > 0) hairline({0, y, width, kHairline}, *panel);
    makeButton(i, *panel, {0, y, width, kSheetButtonHeight}, true);
    y += kSheetButtonHeight;
  }
  // Leaves room for the separate cancel panel plus a gap. For example, a 667-high area with cancel
  // and two rows but no title gives y = 114 and top = 667 - 8 - 65 - 114 = 480.
  double cancelHeight = cancel ? kSheetButtonHeight + kSheetMargin : 0;
  double top = area.height() - kSheetMargin - cancelHeight - y;
  panel->setFrame({kSheetMargin, top, width, y});
  panel->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  // A sheet with only a cancel button shows only the cancel panel.
  if (!order.empty() || title_) veil->addSubview(panel);
  if (cancel) {
    // The cancel panel sits 8 above the bottom edge of the area.
    auto cancelPanel = make<View>(Rect{kSheetMargin, area.height() - kSheetMargin - kSheetButtonHeight, width, kSheetButtonHeight});
    cancelPanel->setBackgroundColor(Color::whiteColor());
    cancelPanel->setCornerRadius(13);
    cancelPanel->setClipsToBounds(true);
    cancelPanel->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    makeButton(*cancel, *cancelPanel, {0, 0, width, kSheetButtonHeight}, true);
    veil->addSubview(cancelPanel);
  }
  return veil;
}

// ---------------------------------------------------------------- alert

size_t AlertView::addButton(std::string title, ButtonType type, std::function<void(AlertView&)> handler) {
  // Maps ButtonType to a Role; any type other than Cancel or Destructive becomes Default.
  Role role = type == ButtonType::Cancel ? Role::Cancel : type == ButtonType::Destructive ? Role::Destructive : Role::Default;
  // The stored action reaches the alert through a weak pointer, so the button entry never owns its
  // alert. With no handler, the action stays empty and a tap only closes the alert.
  std::weak_ptr<Object> weak = weak_from_this();
  std::function<void()> action;
  if (handler) {
    action = [weak, fn = std::move(handler)] {
      if (auto self = weak.lock()) fn(static_cast<AlertView&>(*self));
    };
  }
  return addButtonEntry(std::move(title), role, std::move(action));
}

// Its only button has the Cancel role, so both Esc and Enter resolve to index 0.
std::shared_ptr<AlertView> AlertView::showMessage(std::optional<std::string> title, std::optional<std::string> message,
                                                  std::string buttonTitle) {
  auto alert = make<AlertView>(std::move(title), std::move(message));
  alert->addButton(std::move(buttonTitle), ButtonType::Cancel);
  alert->show();
  return alert;
}

// ---------------------------------------------------------------- action sheet

ActionSheet::ActionSheet(std::optional<std::string> title) : Popup(Kind::ActionSheet, std::move(title), std::nullopt) {}

// Entries are added destructive first, then the others, then cancel. With cancel "Cancel",
// destructive "Delete" and others {"A", "B"}, the indexes are Delete 0, A 1, B 2, Cancel 3.
ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : Popup(Kind::ActionSheet, std::move(title), std::nullopt), delegate_(std::move(delegate)) {
  if (destructiveButtonTitle) addButtonEntry(std::move(*destructiveButtonTitle), Role::Destructive, {});
  for (auto& t : otherButtonTitles) addButtonEntry(std::move(t), Role::Default, {});
  if (cancelButtonTitle) addButtonEntry(std::move(*cancelButtonTitle), Role::Cancel, {});
}

size_t ActionSheet::addButtonWithTitle(std::string title, std::function<void()> action) {
  return addButtonEntry(std::move(title), Role::Default, std::move(action));
}

// Appends a Cancel-role entry; the returned index is the position it lands at.
size_t ActionSheet::setCancelButtonWithTitle(std::string title, std::function<void()> action) {
  return addButtonEntry(std::move(title), Role::Cancel, std::move(action));
}

size_t ActionSheet::setDestructiveButtonWithTitle(std::string title, std::function<void()> action) {
  return addButtonEntry(std::move(title), Role::Destructive, std::move(action));
}

// Returns the first Cancel-role entry, if there is one.
std::optional<size_t> ActionSheet::cancelButtonIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].role == Role::Cancel) return i;
  }
  return std::nullopt;
}

std::optional<size_t> ActionSheet::destructiveButtonIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].role == Role::Destructive) return i;
  }
  return std::nullopt;
}

void ActionSheet::showInView(View& view) {
  (void)view;
  show();
}

// Runs after the sheet has closed and the button's own block has run. It does nothing once the
// delegate is gone.
void ActionSheet::buttonTapped(size_t index) {
  if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}

}  // namespace ui
