/*
 * Shows a bottom sheet on a full-window backdrop and hides it again by sliding its frame. show()
 * sets backdrop_, which isShown reads and which turns a second show() into a no-op. hide() clears
 * it at once and removes both views only when the slide has ended.
 */
#include "ui/popup_sheet_view.h"

#include "ui/application.h"
#include "ui/window.h"

namespace ui {

void PopupSheetView::show() {
  Window* window = Application::shared().keyWindow();
  if (!window || backdrop_) return;
  Rect bounds = window->bounds();
  double height = frame().height();
  backdrop_ = make<View>(bounds);
  backdrop_->setBackgroundColor(kBackdropColor);
  window->addSubview(backdrop_);
  // Starts just below the window's bottom edge, so the animation raises it by its own height.
  setFrame({0, bounds.height(), bounds.width(), height});
  backdrop_->addSubview(shared(this));
  animate(kSlideDuration, [&] { setFrame({0, bounds.height() - height, bounds.width(), height}); });
}

void PopupSheetView::hide() {
  if (!backdrop_) return;
  auto backdrop = std::move(backdrop_);
  auto self = std::static_pointer_cast<PopupSheetView>(shared(this));
  Rect bounds = backdrop->bounds();
  animate(
      kSlideDuration, [&] { setFrame({0, bounds.height(), bounds.width(), frame().height()}); },
      [self, backdrop](bool) {
        self->removeFromSuperview();
        backdrop->removeFromSuperview();
      });
}

}  // namespace ui
