#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "services/camera_preview.h"
#include "services/capture.h"

namespace catalogue {

// A full-screen camera screen (the camera's picture over the whole view) that stops at the first QR
// code inside its square of 220 points at y 124; nothing is done with the text. Nothing opens it.
class QRcodeVC : public kit::QUVC {
 public:
  void loadView() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void setupCamera();
  void captureOutput(const std::vector<services::MetadataObject>& objects);

  const std::shared_ptr<services::CaptureSession>& session() const { return session_; }
  const std::shared_ptr<services::CameraPreviewView>& preview() const { return preview_; }
  const std::optional<std::string>& lastCode() const { return lastCode_; }

 private:
  std::shared_ptr<services::CaptureSession> session_;
  std::shared_ptr<services::CameraPreviewView> preview_;
  std::optional<std::string> lastCode_;
};

}  // namespace catalogue
