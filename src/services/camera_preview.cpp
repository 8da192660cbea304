/*
 * Implements the preview view: didInit sets up a clipped aspect-fill image and a centred
 * multi-line label, setSession makes the view the session's frame observer, and each frame
 * replaces the image and refreshes the label. The label shows the installed feed's idle text only
 * while no image has arrived.
 */
#include "services/camera_preview.h"

namespace services {

namespace {
constexpr double kMessageMargin = 12;
}  // namespace

CameraPreviewView::CameraPreviewView(ui::Rect frame)
    : ui::View(frame), image_(ui::make<ui::ImageView>()), message_(ui::make<ui::Label>()) {}

void CameraPreviewView::didInit() {
  ui::View::didInit();
  setClipsToBounds(true);
  image_->setContentMode(ui::ContentMode::ScaleAspectFill);
  addSubview(image_);
  message_->setNumberOfLines(0);
  message_->setFont(ui::Font::systemFont(12));
  message_->setTextColor(ui::Color::white(0.9f));
  message_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(message_);
  refreshMessage();
}

void CameraPreviewView::setSession(const std::shared_ptr<CaptureSession>& session) {
  // The observer holds the view weakly, so a session outliving the view drops its frames instead
  // of keeping the view alive.
  std::weak_ptr<CameraPreviewView> weak = std::static_pointer_cast<CameraPreviewView>(shared_from_this());
  session->setFrameObserver([weak](const base::Bitmap& frame) {
    auto self = weak.lock();
    if (!self) return;
    self->image_->setImage(ui::Image::withBitmap(std::make_shared<base::Bitmap>(frame)));
    self->refreshMessage();
  });
  refreshMessage();
}

void CameraPreviewView::refreshMessage() {
  // Once any frame has been shown the text is empty and the label is hidden for good.
  auto text = image_->image() ? std::nullopt : CameraFeed::shared().idleText();
  message_->setText(text);
  message_->setHidden(!text);
  setNeedsLayout();
}

void CameraPreviewView::didMoveToWindow() {
  ui::View::didMoveToWindow();
  // The installed feed may have changed since.
  if (window()) refreshMessage();
}

void CameraPreviewView::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Rect b = bounds();
  image_->setFrame(b);
  // Never below zero: a view 20 wide gives 20 - 24 = -4, held at 0.
  const double width = std::max(0.0, b.width() - 2 * kMessageMargin);
  // The label is capped at the view's height and centred vertically by the frame below.
  const double height = std::min(b.height(), message_->sizeThatFits({width, b.height()}).height);
  message_->setFrame({kMessageMargin, (b.height() - height) / 2, width, height});
}

}  // namespace services
