#pragma once

#include <QPointF>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

#include "host/canvas.h"
#include "host/painter.h"
#include "host/text_overlay.h"
#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/scroll_view.h"
#include "ui/window.h"

class QKeyEvent;

namespace host {

class PullByWheel;

// The phone screen in a desktop window. The window may take any size from half the phone's on: the
// screen's 375 x 667 points are scaled to fit it, centred on the letterbox colour, and drawn at that
// size (text and pictures sharp). The mouse is the finger (a tap on a web page's link is told to its web
// view); the wheel scrolls the list under the pointer, turns a picker's column a row a notch, pulled
// past the top of a list at rest starts its refresh (once a spin), and down to a list's end loads its
// next page; the keys are the phone's buttons (README, "Keys and mouse"). It paints only when the tree
// changed since it last painted.
class ScreenWidget final : public QWidget {
 public:
  struct Hooks {
    std::function<void()> changed;  // input reached the tree
    std::function<void()> back;     // Escape
  };
  explicit ScreenWidget(Hooks hooks);
  ~ScreenWidget() override;

  // The tree may have changed: the text overlay follows the input being edited, and the screen is
  // painted again when the display generation moved since the last paint.
  void refresh();
  TextOverlay& overlay() { return overlay_; }
  // Where the screen stands in the widget at its present size.
  Canvas canvas() const;

  // A key the window understands (Tab, Backtab, Enter, Escape, the arrows), from the widget or from the
  // editor over an input; true when it was used.
  bool handleKey(QKeyEvent& event);
  // A key the editor over an input left: Enter is the input's return key; nothing else means anything.
  void leftoverKey(QKeyEvent& event);

  // A drag of a scroll view that ended moving goes on for a moment, slowing down.
  static constexpr double kInertiaTimeConstant = 0.3;  // seconds for the speed to fall to 1/e
  static constexpr double kInertiaMinimumSpeed = 40;   // points per second
  static constexpr double kWheelNotch = 40;            // points per wheel step
  // The window shrinks to half the phone's size at most.
  static constexpr double kMinimumScale = 0.5;
  // Around the screen when the window's shape differs from the phone's: the grey the screens stand on.
  static constexpr ui::Color kLetterboxColor = ui::Color::white(243 / 255.0f);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Sample {
    double time;
    ui::Point position;  // in points
  };
  std::shared_ptr<ui::Window> keyWindow() const;
  // A box stands in front of the input being edited: the keys are the box's.
  bool inputUnderBox() const;
  void startInertia(ui::ScrollView& view, QPointF velocity);
  void stopInertia();
  void inertiaStep();
  // A tap (no drag) at a window point: a link of a web page under it is told to the web view.
  void tapLink(ui::Window& window, ui::Point at);
  // The wheel over a picker's column: whole rows, a notch (or a row's height of a trackpad) each.
  bool turnPicker(ui::View* under, ui::Point at, QPointF delta);

  Hooks hooks_;
  TextOverlay overlay_;
  std::unique_ptr<PullByWheel> pull_;
  std::deque<Sample> samples_;  // the finger's recent positions (event times), for its speed when it lifts
  std::vector<std::weak_ptr<ui::ScrollView>> pressedScrollViews_;
  std::weak_ptr<ui::ScrollView> coasting_;
  std::weak_ptr<ui::View> wheelPicker_;
  int wheelColumn_ = -1;
  double wheelRows_ = 0;  // the turn of the picker's column not yet a whole row
  QPointF velocity_;      // of the content offset, points per second
  double lastStep_ = 0;
  ui::Point pressedAt_;
  uint64_t painted_ = 0;  // the display generation last painted
  bool paintedOnce_ = false;
  bool touching_ = false;
  bool minimized_ = false;
};

}  // namespace host
