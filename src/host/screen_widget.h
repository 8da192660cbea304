#pragma once

#include <QPointF>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

#include "host/painter.h"
#include "host/text_overlay.h"
#include "ui/geometry.h"
#include "ui/scroll_view.h"
#include "ui/window.h"

namespace host {

// The phone screen in a desktop window, one point to one logical pixel (Qt scales for high-density
// displays). The mouse is the finger (a tap on a web page's link is told to its web view), the wheel
// scrolls, Escape goes back. It paints only when the tree changed since it last painted.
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

  // A drag of a scroll view that ended moving goes on for a moment, slowing down.
  static constexpr double kInertiaTimeConstant = 0.3;  // seconds for the speed to fall to 1/e
  static constexpr double kInertiaMinimumSpeed = 40;   // points per second
  static constexpr double kWheelNotch = 40;            // points per wheel step

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Sample {
    double time;
    QPointF position;
  };
  std::shared_ptr<ui::Window> keyWindow() const;
  static ui::Point point(QPointF p) { return {p.x(), p.y()}; }
  void startInertia(ui::ScrollView& view, QPointF velocity);
  void stopInertia();
  void inertiaStep();
  // A tap (no drag) at a window point: a link of a web page under it is told to the web view.
  void tapLink(ui::Window& window, ui::Point at);

  Hooks hooks_;
  TextOverlay overlay_{this};
  std::deque<Sample> samples_;  // the finger's recent positions (event times), for its speed when it lifts
  std::vector<std::weak_ptr<ui::ScrollView>> pressedScrollViews_;
  std::weak_ptr<ui::ScrollView> coasting_;
  QPointF velocity_;  // of the content offset, points per second
  double lastStep_ = 0;
  QPointF pressedAt_;
  uint64_t painted_ = 0;  // the display generation last painted
  bool paintedOnce_ = false;
  bool touching_ = false;
  bool minimized_ = false;
};

}  // namespace host
