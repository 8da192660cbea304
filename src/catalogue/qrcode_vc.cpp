/*
 * Runs a camera scan for QR codes and keeps the text of the first one found. loadView builds the
 * capture session and a preview view that fills the view. viewDidAppear starts the session, and
 * viewDidDisappear stops it and dismisses any progress HUD. The session reports detected codes to
 * captureOutput through a weak callback. captureOutput stops the session and stores the first
 * code's text in lastCode_.
 */
#include "catalogue/qrcode_vc.h"

#include "ui/device.h"
#include "ui/progress_hud.h"

namespace catalogue {

void QRcodeVC::loadView() {
  kit::QUVC::loadView();
  setupCamera();
}

void QRcodeVC::setupCamera() {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double w = screen.width(), h = screen.height();
  session_ = std::make_shared<services::CaptureSession>();
  std::weak_ptr<QRcodeVC> weak = std::static_pointer_cast<QRcodeVC>(ui::shared(this));
  session_->setMetadataObjectsDelegate([weak](const std::vector<services::MetadataObject>& objects) {
    if (auto self = weak.lock()) self->captureOutput(objects);
  });
  // Only the square of 220 points at ((w - 220) / 2, 124) counts.
  session_->setRectOfInterest({((w - 220) / 2) / w, 124 / h, 220 / w, 220 / h});
  session_->sessionPreset = "high";
  session_->setMetadataObjectTypes({services::MetadataObjectType::QRCode});
  preview_ = ui::make<services::CameraPreviewView>(view()->bounds());
  preview_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  preview_->setBackgroundColor(ui::Color::rgb(1, 0, 0));
  preview_->setSession(session_);
  view()->addSubview(preview_);
}

void QRcodeVC::viewDidAppear(bool animated) {
  kit::QUVC::viewDidAppear(animated);
  session_->startRunning();
}

void QRcodeVC::viewDidDisappear(bool animated) {
  kit::QUVC::viewDidDisappear(animated);
  session_->stopRunning();
  ui::ProgressHUD::dismiss();
}

void QRcodeVC::captureOutput(const std::vector<services::MetadataObject>& objects) {
  // The isRunning check makes only the first batch count. Once stopRunning has run, a batch that
  // arrives late is ignored.
  if (objects.empty() || !session_->isRunning()) return;
  session_->stopRunning();
  // Only the text of the first detected object is kept.
  lastCode_ = objects.front().stringValue;
}

}  // namespace catalogue
