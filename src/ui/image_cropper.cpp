/*
 * Builds the full-screen cropper: the picture view, four dimmed bands and an outline around the
 * frame, a bottom bar of four buttons, and a pan recognizer on the root. setZoom() and
 * movePicture() each work out a wanted picture rectangle and pass it to place(), which keeps it
 * covering the frame and stores it in pictureFrame_. croppedImage() maps the frame back through
 * pictureFrame_ into the bitmap's pixels and copies them. confirm() and cancel() report to the
 * delegate.
 */
#include "ui/image_cropper.h"

#include <algorithm>
#include <cmath>

#include "base/bitmap.h"
#include "ui/device.h"
#include "ui/label.h"

namespace ui {

namespace {

constexpr double kBarHeight = 60;

// Gives a button a white 18-point title, light gray while highlighted, and adds it to the bar; the
// caller sets its frame and action.
std::shared_ptr<Button> barButton(View& bar, const char* title) {
  auto button = make<Button>();
  button->setTitle(std::string(title), ControlStateNormal);
  button->setTitleColor(Color::whiteColor(), ControlStateNormal);
  button->setTitleColor(Color::lightGray(), ControlStateHighlighted);
  button->titleLabel()->setFont(Font::systemFont(18));
  bar.addSubview(button);
  return button;
}

}  // namespace

ImageCropperViewController::ImageCropperViewController(ImagePtr originalImage, Rect cropFrame, double limitScaleRatio)
    : original_(std::move(originalImage)), cropFrame_(cropFrame), limitRatio_(std::max(1.0, limitScaleRatio)) {}

void ImageCropperViewController::loadView() {
  const Rect screen = Screen::mainScreen().bounds();
  auto root = make<View>(screen);
  root->setBackgroundColor(Color::black());
  setView(root);

  imageView_ = make<ImageView>(original_);
  root->addSubview(imageView_);
  // Called once imageView_ exists, so place() can size it; pictureFrame_ is still empty here, so
  // the picture starts centred.
  setZoom(1);

  // The dimmed screen around the frame, and the frame's outline.
  const Rect f = cropFrame_;
  // Above, below, left and right of the frame; a frame {0,100,375,375} on a 375x667 screen gives
  // {0,0,375,100}, {0,475,375,192} and two bands of zero width.
  const Rect dims[] = {{0, 0, screen.width(), f.y()},
                       {0, f.maxY(), screen.width(), screen.height() - f.maxY()},
                       {0, f.y(), f.x(), f.height()},
                       {f.maxX(), f.y(), screen.width() - f.maxX(), f.height()}};
  for (const Rect& r : dims) {
    auto dim = make<View>(r);
    dim->setBackgroundColor(Color::black().withAlpha(0.5f));
    dim->setUserInteractionEnabled(false);
    root->addSubview(dim);
  }
  auto outline = make<View>(f);
  outline->setBackgroundColor(Color::clear());
  outline->setBorderColor(Color::whiteColor());
  outline->setBorderWidth(1);
  outline->setUserInteractionEnabled(false);
  root->addSubview(outline);

  auto bar = make<View>(Rect{0, screen.height() - kBarHeight, screen.width(), kBarHeight});
  bar->setBackgroundColor(Color::black().withAlpha(0.7f));
  root->addSubview(bar);
  // Four buttons, each a quarter of the screen wide: cancel, zoom out, zoom in, confirm.
  const double third = screen.width() / 4;
  auto cancelButton = barButton(*bar, "取消");
  cancelButton->setFrame({0, 0, third, kBarHeight});
  cancelButton->addTarget(this, &ImageCropperViewController::cancel, ControlEventTouchUpInside);
  auto smaller = barButton(*bar, "－");
  smaller->setFrame({third, 0, third, kBarHeight});
  smaller->addTarget(this, &ImageCropperViewController::zoomOut, ControlEventTouchUpInside);
  auto larger = barButton(*bar, "＋");
  larger->setFrame({2 * third, 0, third, kBarHeight});
  larger->addTarget(this, &ImageCropperViewController::zoomIn, ControlEventTouchUpInside);
  // Each click zooms one step.
  smaller->setTakesRepeatedTaps(true);
  larger->setTakesRepeatedTaps(true);
  auto confirmButton = barButton(*bar, "确定");
  confirmButton->setFrame({3 * third, 0, third, kBarHeight});
  confirmButton->addTarget(this, &ImageCropperViewController::confirm, ControlEventTouchUpInside);

  auto pan = make<PanGestureRecognizer>();
  pan->addTarget(this, &ImageCropperViewController::panned);
  root->addGestureRecognizer(pan);
}

void ImageCropperViewController::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 1.0, limitRatio_);
  if (!original_) return;
  const Size size = original_->size();
  if (size.width <= 0 || size.height <= 0) return;
  // The smallest scale that still covers the frame: a 1000x500 picture in a 300x300 frame gives
  // max(0.3, 0.6) = 0.6, so 600x300 at zoom 1.
  const double fill = std::max(cropFrame_.width() / size.width, cropFrame_.height() / size.height);
  const double scale = fill * zoom_;
  const double width = size.width * scale, height = size.height * scale;
  // Keep the point under the frame's centre where it was; centred the first time.
  double cx = 0.5, cy = 0.5;
  if (pictureFrame_.width() > 0 && pictureFrame_.height() > 0) {
    // The fraction of the current picture under the frame's centre; with the frame {0,100,300,300}
    // and a 600x300 picture at {-150,100}, that is 0.5, so zooming to 1.5 puts 900x450 at
    // {-300,25}.
    cx = (cropFrame_.center().x - pictureFrame_.x()) / pictureFrame_.width();
    cy = (cropFrame_.center().y - pictureFrame_.y()) / pictureFrame_.height();
  }
  place({cropFrame_.center().x - cx * width, cropFrame_.center().y - cy * height, width, height});
}

void ImageCropperViewController::movePicture(double dx, double dy) {
  Rect frame = pictureFrame_;
  place({frame.x() + dx, frame.y() + dy, frame.width(), frame.height()});
}

void ImageCropperViewController::place(Rect frame) {
  // The picture never leaves part of the frame empty.
  double x = std::clamp(frame.x(), cropFrame_.maxX() - frame.width(), cropFrame_.x());
  double y = std::clamp(frame.y(), cropFrame_.maxY() - frame.height(), cropFrame_.y());
  pictureFrame_ = {x, y, frame.width(), frame.height()};
  if (imageView_) imageView_->setFrame(pictureFrame_);
}

void ImageCropperViewController::panned(PanGestureRecognizer* pan) {
  if (!pan) return;
  // The translation adds up from the start of the gesture; subtracting the last one moves the
  // picture only by what is new, so 10 then 25 moves it 10 then 15.
  const Point t = pan->translationInView(view().get());
  if (pan->state() == GestureState::Began) lastTranslation_ = {};
  movePicture(t.x - lastTranslation_.x, t.y - lastTranslation_.y);
  lastTranslation_ = t;
  if (pan->state() == GestureState::Ended || pan->state() == GestureState::Cancelled) lastTranslation_ = {};
}

ImagePtr ImageCropperViewController::croppedImage() const {
  if (!original_ || original_->bitmap().empty() || pictureFrame_.width() <= 0) return nullptr;
  const base::Bitmap& in = original_->bitmap();
  // One ratio serves both axes, as the picture is scaled evenly: a 1000-pixel bitmap shown 600
  // wide gives about 1.667, so a frame 150 points in and 300 wide becomes pixels 250 to 750.
  const double perPoint = in.width() / pictureFrame_.width();  // picture pixels per screen point
  int x0 = int(std::lround((cropFrame_.x() - pictureFrame_.x()) * perPoint));
  int y0 = int(std::lround((cropFrame_.y() - pictureFrame_.y()) * perPoint));
  int w = int(std::lround(cropFrame_.width() * perPoint));
  int h = int(std::lround(cropFrame_.height() * perPoint));
  // These clamps keep the copied rectangle inside the bitmap and at least one pixel each way.
  x0 = std::clamp(x0, 0, in.width() - 1);
  y0 = std::clamp(y0, 0, in.height() - 1);
  w = std::clamp(w, 1, in.width() - x0);
  h = std::clamp(h, 1, in.height() - y0);
  auto out = std::make_shared<base::Bitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out->setPixel(x, y, in.pixel(x0 + x, y0 + y));
  return Image::withBitmap(std::move(out));
}

void ImageCropperViewController::confirm() {
  // Holds the controller alive while the delegate, which dismisses it, runs; shared_from_this()
  // needs the controller to be owned by a shared_ptr.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->imageCropperDidFinished(*this, croppedImage());
}

void ImageCropperViewController::cancel() {
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->imageCropperDidCancel(*this);
}

}  // namespace ui
