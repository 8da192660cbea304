#pragma once

#include <memory>

#include "ui/button.h"
#include "ui/desktop_keys.h"
#include "ui/gesture.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/view_controller.h"

namespace ui {

class ImageCropperViewController;

// Told how the cropper ended; the delegate dismisses it.
class ImageCropperDelegate {
 public:
  virtual ~ImageCropperDelegate() = default;
  virtual void imageCropperDidFinished(ImageCropperViewController& cropper, ImagePtr editedImage) = 0;
  virtual void imageCropperDidCancel(ImageCropperViewController& cropper) = 0;
};

// The picture cropper, presented full screen: the picture lies under a frame (a square, for avatars)
// with the rest of the screen dimmed. The member drags it and zooms it from the smallest size that
// fills the frame up to `limitScaleRatio` times that; the picture always covers the whole frame.
// "取消" cancels, "确定" hands the part inside the frame, in the picture's own pixels, to the delegate;
// at the desk Esc is its "取消" and Enter its "确定".
class ImageCropperViewController : public ViewController, public AnswersKeys {
 public:
  ImageCropperViewController(ImagePtr originalImage, Rect cropFrame, double limitScaleRatio);

  void setDelegate(std::weak_ptr<ImageCropperDelegate> delegate) { delegate_ = std::move(delegate); }
  const ImagePtr& originalImage() const { return original_; }
  Rect cropFrame() const { return cropFrame_; }
  double limitScaleRatio() const { return limitRatio_; }

  void loadView() override;

  // The zoom, from 1 (the picture just fills the frame) to limitScaleRatio, about the frame's centre.
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  // Moves the picture by the distance in points, as far as it still covers the frame.
  void movePicture(double dx, double dy);
  // Where the picture stands on the screen.
  Rect pictureFrame() const { return pictureFrame_; }
  // The part of the picture inside the frame, in the picture's pixels.
  ImagePtr croppedImage() const;

  void confirm();
  void cancel();
  void escapePressed() override { cancel(); }
  bool enterPressed() override {
    confirm();
    return true;
  }
  void zoomIn() { setZoom(zoom_ + kZoomStep); }
  void zoomOut() { setZoom(zoom_ - kZoomStep); }

  static constexpr double kZoomStep = 0.5;

 private:
  void panned(PanGestureRecognizer* pan);
  void place(Rect frame);

  ImagePtr original_;
  Rect cropFrame_;
  double limitRatio_;
  double zoom_ = 1;
  Rect pictureFrame_;
  Point lastTranslation_;
  std::shared_ptr<ImageView> imageView_;
  std::weak_ptr<ImageCropperDelegate> delegate_;
};

}  // namespace ui
