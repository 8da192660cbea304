#pragma once

#include <memory>

#include "ui/view.h"

namespace ui {

// A sheet that slides up from the bottom edge of the key window over a dimmed backdrop, as wide as the
// window and as tall as its own frame. The window holds it while it is shown; hide() slides it away
// and takes it and its backdrop off the window. A tap on the backdrop does nothing: a sheet closes by
// its own controls. Main thread only.
class PopupSheetView : public View {
 public:
  using View::View;

  void show();
  void hide();
  bool isShown() const { return backdrop_ != nullptr; }

  // The sheet's backdrop's colour.
  static constexpr Color kBackdropColor = Color::white(0, 0.4f);
  static constexpr double kSlideDuration = 0.25;

 private:
  std::shared_ptr<View> backdrop_;
};

}  // namespace ui
