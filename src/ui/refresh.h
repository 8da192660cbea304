#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/actions.h"
#include "ui/glyph_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {

class ScrollView;

// The five states of the pull-to-refresh controls, numbered as the platform package numbers them.
enum class RefreshState : int { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };

// A control that sits in a scroll view (ScrollView::setRefreshHeader / setRefreshFooter) and runs its
// action when the member pulls it far enough and lets go, or when the program begins refreshing. Its
// target is held weakly. It shows a state text (a label; the driver reads it) and, while refreshing,
// an activity indicator.
class RefreshComponent : public View {
 public:
  RefreshState state() const { return state_; }
  // Sets the state directly: entering Refreshing runs the action (and widens the scroll view's inset
  // for the header); leaving it narrows the inset again.
  void setState(RefreshState state);
  bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }
  // Refreshing at once when the control is in a window; otherwise about to refresh (WillRefresh) until
  // it gets there.
  void beginRefreshing();
  // Back to idle, whatever the state was.
  void endRefreshing();

  template <class T>
  void setRefreshingTarget(T* target, void (T::*action)()) {
    actions_ = {};
    actions_.add(target, action, 1);
  }
  // A block, which must hold what it uses weakly.
  void setRefreshingBlock(std::function<void()> block) {
    actions_ = {};
    actions_.add([fn = std::move(block)](RefreshComponent&) { fn(); }, 1);
  }

  // The text shown in a state; nullopt falls back to the built-in one.
  void setTitle(std::optional<std::string> title, RefreshState state);
  std::string titleForState(RefreshState state) const;
  bool refreshingTitleHidden() const { return refreshingTitleHidden_; }
  void setRefreshingTitleHidden(bool hidden);
  const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<ActivityIndicatorView>& activityIndicator() const { return indicator_; }

  ScrollView* scrollView() const;

  // --- Told by the scroll view ---
  virtual void scrollViewDidScroll() = 0;
  virtual void scrollViewContentSizeDidChange() = 0;
  virtual void scrollViewWillBeginDragging() {}
  virtual void scrollViewDidEndDragging();

  void didInit() override;
  void didMoveToWindow() override;
  void layoutSubviews() override;

 protected:
  explicit RefreshComponent(double height);
  // The inset this control adds while refreshing (the header's top; the footer has its room while shown).
  virtual void setInsetShown(bool shown) = 0;
  virtual std::string defaultTitle(RefreshState state) const = 0;
  void refreshLook();
  // While the member drags it `distance` points into view: pulling from the control's height on, idle
  // again below it.
  void followPull(double distance);
  // Widens one edge of the scroll view's inset by the control's height, or narrows it back; false when
  // nothing changed.
  bool changeInset(bool shown, double EdgeInsets::*edge);

  double height_;
  bool insetShown_ = false;

 private:
  ActionList<RefreshComponent> actions_;
  std::map<RefreshState, std::string> titles_;
  std::shared_ptr<Label> stateLabel_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  RefreshState state_ = RefreshState::Idle;
  bool refreshingTitleHidden_ = false;
};

// The pull-down control above the content: pulled down by its height and let go, it refreshes.
class RefreshHeader : public RefreshComponent {
 public:
  RefreshHeader() : RefreshComponent(kHeight) {}

  template <class T>
  static std::shared_ptr<RefreshHeader> withTarget(T* target, void (T::*action)()) {
    auto header = make<RefreshHeader>();
    header->setRefreshingTarget(target, action);
    return header;
  }
  static std::shared_ptr<RefreshHeader> withBlock(std::function<void()> block) {
    auto header = make<RefreshHeader>();
    header->setRefreshingBlock(std::move(block));
    return header;
  }

  void scrollViewDidScroll() override;
  void scrollViewContentSizeDidChange() override;

  static constexpr double kHeight = 54;

 protected:
  void setInsetShown(bool shown) override;
  std::string defaultTitle(RefreshState state) const override;
};

// The load-more control below the content: while shown it scrolls into view under the last row, and
// pulled up by its height past that and let go, it refreshes; with automatic refresh on it also
// refreshes as soon as a drag brings it into view. A hidden footer does nothing and takes no room; in
// NoMoreData it only shows its text.
class RefreshFooter : public RefreshComponent {
 public:
  RefreshFooter() : RefreshComponent(kHeight) {}

  template <class T>
  static std::shared_ptr<RefreshFooter> withTarget(T* target, void (T::*action)()) {
    auto footer = make<RefreshFooter>();
    footer->setRefreshingTarget(target, action);
    return footer;
  }
  static std::shared_ptr<RefreshFooter> withBlock(std::function<void()> block) {
    auto footer = make<RefreshFooter>();
    footer->setRefreshingBlock(std::move(block));
    return footer;
  }

  bool automaticallyRefresh() const { return automatic_; }
  void setAutomaticallyRefresh(bool automatic) { automatic_ = automatic; }

  void scrollViewDidScroll() override;
  void scrollViewContentSizeDidChange() override;
  // A desktop's wheel moved the content down to its end, where this footer stands in full view: a
  // shown, idle footer refreshes, as it does when pulled past there and let go. True when it began.
  bool wheelReachedEnd();

  static constexpr double kHeight = 44;

 protected:
  void setInsetShown(bool shown) override;
  std::string defaultTitle(RefreshState state) const override;

 private:
  bool automatic_ = true;
};

}  // namespace ui
