#pragma once

#include <memory>

#include "model/stored.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/view.h"

namespace catalogue {

// The start-up advertisement laid over the window at the first activation: the advertisement the
// previous launch fetched, over the launch image, with a skip button, for the advertisement's own
// number of seconds; then it shrinks and fades away. It fetches the current advertisement for the next
// launch either way. A tap opens what the advertisement shows on the visible screen. Make it with
// ui::make and the window's bounds.
class AdStartView : public ui::View {
 public:
  using ui::View::View;
  void didInit() override;

  void jumpMethod();
  void loadAdImage();
  void loadImgeWithItem(const model::AdImage& item);
  void removeAdImageView();

  std::shared_ptr<ui::ImageView> adImgView;
  std::shared_ptr<ui::ImageView> bgImgView;
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
  // The advertisement whose picture is on screen (nullptr until one has loaded).
  const std::shared_ptr<model::AdImage>& shownItem() const { return shownItem_; }

 private:
  void tapped(ui::GestureRecognizer* recognizer);

  std::shared_ptr<ui::Button> skipButton_;
  std::shared_ptr<model::AdImage> shownItem_;
};

}  // namespace catalogue
