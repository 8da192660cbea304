#pragma once

#include <memory>

#include "services/capture.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace services {

// The camera's picture of a capture session, as the platform's preview layer shows one: each frame the
// session takes while it runs fills the view (aspect fill, clipped), and the last one stays when it
// stops. Before its first frame the view shows what the installed feed says of itself in its middle
// (the desktop camera: the folder it reads). Make it with ui::make.
class CameraPreviewView : public ui::View {
 public:
  explicit CameraPreviewView(ui::Rect frame = {});
  void didInit() override;

  // The session whose frames it shows: it becomes the session's frame observer (held weakly).
  void setSession(const std::shared_ptr<CaptureSession>& session);
  ui::ImagePtr image() const { return image_->image(); }
  const std::shared_ptr<ui::Label>& messageLabel() const { return message_; }

  void layoutSubviews() override;
  void didMoveToWindow() override;

 private:
  void refreshMessage();

  std::shared_ptr<ui::ImageView> image_;
  std::shared_ptr<ui::Label> message_;
};

}  // namespace services
