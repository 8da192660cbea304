#pragma once

#include <memory>

#include "ui/gesture.h"
#include "ui/view.h"

namespace kit {

// Reports the touch-down at once (Began), so a tile can highlight before the finger lifts, and fails
// as soon as the finger moves more than 5 points along either axis, so that scrolling a list of tiles
// taps none of them. Other recognisers (a scroll view's drag) may prevent it; it prevents none.
class MDSpreadViewCellTapGestureRecognizer : public ui::GestureRecognizer {
 public:
  ui::Point touchDown() const { return touchDown_; }

  void touchesBegan(const ui::Touch& touch) override;
  void touchesMoved(const ui::Touch& touch) override;
  void touchesEnded(const ui::Touch& touch) override;
  void touchesCancelled(const ui::Touch& touch) override;
  bool canBePreventedByGestureRecognizer(const ui::GestureRecognizer& other) const override;
  bool canPreventGestureRecognizer(const ui::GestureRecognizer& other) const override;

  static constexpr double kAllowableMovement = 5;

 private:
  ui::Point touchDown_;  // in the window
};

class QUItemBtnView;

class QUItemBtnViewDelegate {
 public:
  virtual ~QUItemBtnViewDelegate() = default;
  // A clean tap on the tile; its indexRow (and tag) tell which item it shows.
  virtual void selectItemBtnView(QUItemBtnView& view) { (void)view; }
};

// The base of every tappable tile: highlighted while a finger is on it, and on a clean tap it tells its
// delegate. Buttons inside a tile keep their own taps. Make it with ui::make.
class QUItemBtnView : public ui::View, public ui::GestureRecognizerDelegate {
 public:
  using ui::View::View;
  void didInit() override;

  void setDelegate(std::weak_ptr<QUItemBtnViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<QUItemBtnViewDelegate> delegate() const { return delegate_.lock(); }
  int indexRow() const { return indexRow_; }
  void setIndexRow(int indexRow) { indexRow_ = indexRow; }
  bool shouldCancelTouches() const { return shouldCancelTouches_; }
  void setShouldCancelTouches(bool cancel) { shouldCancelTouches_ = cancel; }
  bool isHighlighted() const { return highlighted_; }

  // Subclasses restyle themselves here and call the base, which stores the value when it changes.
  virtual void setHighlighted(bool highlighted, bool animated);

  // Touches that begin in a button are not the tile's.
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  using ui::GestureRecognizerDelegate::gestureRecognizer;

 private:
  void initTapGesture();
  void _handleTap(ui::GestureRecognizer* recognizer);

  std::weak_ptr<QUItemBtnViewDelegate> delegate_;
  int indexRow_ = 0;
  bool shouldCancelTouches_ = false;
  bool highlighted_ = false;
};

}  // namespace kit
