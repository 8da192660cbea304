#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/object.h"

namespace ui {

class ActionSheet;
class View;

// An alert or an action sheet over the key window. One is shown at a time; others wait in order.
// Tapping a button closes it and then runs what the button does. For the host and the driver:
// queue() lists them, the shown one first, with their texts; each is drawn as views on top of the
// window (a dimming veil and a panel), so the host paints it as any views.
class Popup : public Object {
 public:
  enum class Kind : uint8_t { Alert, ActionSheet };

  Kind kind() const { return kind_; }
  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& message() const { return message_; }
  size_t numberOfButtons() const { return buttons_.size(); }
  const std::string& buttonTitleAtIndex(size_t index) const { return buttons_.at(index).title; }
  std::vector<std::string> buttonTitles() const;
  bool isVisible() const;
  // Its views in the key window while shown (a veil over the window holding the panel).
  const std::shared_ptr<View>& view() const { return view_; }

  // Shows it now, or after those already waiting.
  void show();
  // Closes it without running a button's action.
  void dismiss();
  // As the member's tap on the button: closes it, then runs the button's action.
  void tapButtonAtIndex(size_t index);
  // The button with that title; false when there is none.
  bool tapButtonWithTitle(const std::string& title);
  // The buttons the desktop's keys press. Esc: the cancel button, or an alert's only button. Enter
  // (alerts only): the default button, the last one that does not cancel, or else the only one.
  std::optional<size_t> escapeButtonIndex() const;
  std::optional<size_t> enterButtonIndex() const;

  // The popups shown and waiting, the shown one first.
  static std::vector<std::shared_ptr<Popup>> queue();
  // Forgets them all without running anything (the driver, between tests).
  static void reset();

 protected:
  enum class Role : uint8_t { Default, Cancel, Destructive };
  struct Button {
    std::string title;
    Role role = Role::Default;
    std::function<void()> action;
  };
  Popup(Kind kind, std::optional<std::string> title, std::optional<std::string> message)
      : kind_(kind), title_(std::move(title)), message_(std::move(message)) {}
  size_t addButtonEntry(std::string title, Role role, std::function<void()> action);
  // After the popup closed for a button.
  virtual void buttonTapped(size_t index) { (void)index; }
  std::vector<Button> buttons_;

 private:
  friend class PopupPresenter;
  std::shared_ptr<View> makeView();

  Kind kind_;
  std::optional<std::string> title_, message_;
  std::shared_ptr<View> view_;
};

// An alert with callback blocks: a title, a message and buttons, each with a kind and a handler. Two
// buttons stand side by side, more one under the other.
class AlertView : public Popup {
 public:
  enum class ButtonType : uint8_t { Default = 0, Destructive = 1, Cancel = 2 };
  // How it comes in; it appears at once, the style is kept for the caller's sake.
  enum class TransitionStyle : uint8_t { SlideFromBottom = 0, SlideFromTop = 1, Fade = 2, Bounce = 3, DropDown = 4 };

  AlertView(std::optional<std::string> title, std::optional<std::string> message)
      : Popup(Kind::Alert, std::move(title), std::move(message)) {}

  // The handler gets the alert; it must hold what else it uses weakly.
  size_t addButton(std::string title, ButtonType type, std::function<void(AlertView&)> handler = {});
  TransitionStyle transitionStyle() const { return transition_; }
  void setTransitionStyle(TransitionStyle style) { transition_ = style; }

  // A one-button alert that only informs ("提示" / text / "知道了").
  static std::shared_ptr<AlertView> showMessage(std::optional<std::string> title, std::optional<std::string> message,
                                                std::string buttonTitle);

 private:
  TransitionStyle transition_ = TransitionStyle::SlideFromBottom;
};

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, size_t buttonIndex) { (void)sheet, (void)buttonIndex; }
};

// A sheet of buttons from the bottom of the screen: the destructive button first, then the others in
// order, then the cancel button apart at the bottom. Indexes count in that order, so with a cancel
// button and two others the others are 0 and 1 and cancel is 2. A tap tells the delegate the index
// and runs the button's block, if it has one.
class ActionSheet : public Popup {
 public:
  ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
              std::vector<std::string> otherButtonTitles);
  // A sheet to fill with blocks.
  explicit ActionSheet(std::optional<std::string> title = std::nullopt);

  size_t addButtonWithTitle(std::string title, std::function<void()> action = {});
  size_t setCancelButtonWithTitle(std::string title, std::function<void()> action = {});
  size_t setDestructiveButtonWithTitle(std::string title, std::function<void()> action = {});
  std::optional<size_t> cancelButtonIndex() const;
  std::optional<size_t> destructiveButtonIndex() const;

  // Shows the sheet; the view only names where it belongs.
  void showInView(View& view);

 protected:
  void buttonTapped(size_t index) override;

 private:
  std::weak_ptr<ActionSheetDelegate> delegate_;
};

}  // namespace ui
