/*
 * Builds a full-view overlay with a launch image under an advertisement picture, a skip button,
 * and a tap recognizer on the picture. loadAdImage shows the ad kept in the store, if there is
 * one, and schedules the view's removal after that ad's show_time. It then asks the API for the
 * current ad and, if the view still exists, loads that ad's picture too. loadImgeWithItem fetches
 * a picture and, only when one with area arrives, resizes the picture view to it and records the
 * item in shownItem_, which tapped reads to choose a screen. The timer, the skip button and a tap
 * on a known link all end in removeAdImageView's shrink, fade and detach.
 */
#include "catalogue/ad_start_view.h"

#include <algorithm>
#include <filesystem>

#include "api/api_client.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "kit/navigation.h"
#include "kit/screens.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "ui/device.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"

namespace catalogue {

namespace {

// The application's launch picture for this screen: of the pictures whose path names "LaunchImage",
// in the folder's (name) order, the last whose scale and size are the screen's.
ui::ImagePtr launchImage() {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ui::assetDirectory(), error)) {
    if (entry.path().extension() == ".png") paths.push_back(entry.path());
  }
  // Sorting by path makes the last match the same whatever order the folder lists its entries in;
  // a missing folder leaves the list empty and the result null.
  std::sort(paths.begin(), paths.end());
  const ui::Screen& screen = ui::Screen::mainScreen();
  ui::ImagePtr found;
  for (const auto& path : paths) {
    if (path.string().find("LaunchImage") == std::string::npos) continue;
    auto bytes = ui::readFileBytes(path);
    if (!bytes) continue;
    // The stem's suffix sets the scale: "x@2x" gives 2, "x@3x" gives 3, anything else 1.
    double scale = path.stem().string().ends_with("@3x") ? 3 : path.stem().string().ends_with("@2x") ? 2 : 1;
    auto image = ui::Image::withData(*bytes, scale);
    // Later matches replace earlier ones, so the last match in sorted order wins.
    if (image && image->scale() == screen.scale() && image->size() == screen.bounds().size) {
      base::logLine("Found launch image for current device " + path.filename().string());
      found = image;
    }
  }
  return found;
}

}  // namespace

void AdStartView::didInit() {
  ui::View::didInit();
  using namespace UIView_AutoSize;
  setBackgroundColor(ui::Color::whiteColor());

  bgImgView = newUIImageViewWithImg(*this, launchImage());
  bgImgView->makeConstraints({ui::pinEdges(bgImgView.get(), this)});

  adImgView = newUIImageView(*this);
  adImgView->makeConstraints({ui::pinEdges(adImgView.get(), this)});

  skipButton_ = newUIButtonWithTarget(*this, this, &AdStartView::jumpMethod, std::string("跳过广告"), std::nullopt,
                                      ui::Font::systemFont(13));
  // Pinned 20 from the top and 10 from the right, so on a 375-wide view the frame is {305, 20, 60,
  // 40}.
  skipButton_->makeConstraints({skipButton_->topAnchor() == topAnchor() + 20,
                                skipButton_->rightAnchor() == rightAnchor() - 10, skipButton_->widthAnchor() == 60,
                                skipButton_->heightAnchor() == 40});

  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->addTarget(this, &AdStartView::tapped);
  adImgView->addGestureRecognizer(tap);
  adImgView->setUserInteractionEnabled(true);
}

void AdStartView::jumpMethod() { removeAdImageView(); }

void AdStartView::loadAdImage() {
  auto stored = model::Store::shared().first<model::AdImage>();
  auto self = ui::shared(this);
  if (stored) {
    // Visible and fully opaque, in case the view was hidden or faded before.
    setHidden(false);
    setAlpha(1);
    // The timer holds the view until it fires.
    base::RunLoop::main().after(std::max(0, stored->show_time), [self] { self->removeAdImageView(); });
    loadImgeWithItem(*stored);
  } else {
    // With nothing stored the view stays hidden, but it still fetches below.
    setHidden(true);
  }
  std::weak_ptr<AdStartView> weak = self;
  // The reply holds only a weak pointer, so it does not keep a removed view alive and is dropped
  // once the view is gone.
  api::APIClient::sharedClient().startImgsWithTag(api::Tag(self), [weak](std::shared_ptr<model::AdImage> ad,
                                                                            api::APIObjectPtr) {
    auto view = weak.lock();
    if (view && ad) view->loadImgeWithItem(*ad);
  });
}

void AdStartView::loadImgeWithItem(const model::AdImage& item) {
  // The item is copied so the completion can record it after the caller's reference is gone.
  auto wanted = std::make_shared<model::AdImage>(item);
  std::weak_ptr<AdStartView> weak = ui::weak(this);
  adImgView->setImageWithRequest(
      APIObject_Additions::imageurl(item.imgurl), {{"Accept", "image/*"}}, nullptr,
      [weak, wanted](ui::ImagePtr image) {
        auto self = weak.lock();
        if (!self || !image) return;
        // A picture without area has no aspect to keep: it counts as not loaded.
        ui::Size size = image->size();
        if (size.width <= 0 || size.height <= 0) return;
        ui::View* view = self.get();
        auto& picture = *self->adImgView;
        // Full screen width at the picture's aspect: a 640 by 320 picture on a 375-wide screen
        // gets 375 / 2 = 187.5.
        double height = ui::Screen::mainScreen().bounds().width() / (size.width / size.height);
        // Replaces the whole-view pin, so until a picture with area loads, the picture view keeps
        // covering the whole view.
        picture.remakeConstraints({picture.leftAnchor() == view->leftAnchor(),
                                   picture.rightAnchor() == view->rightAnchor(),
                                   picture.topAnchor() == view->topAnchor(), picture.heightAnchor() == height});
        picture.setImage(image);
        // Set only on success, so a later failed load leaves the tap following the picture still
        // on screen.
        self->shownItem_ = wanted;
      },
      [](const std::string&) {});
}

void AdStartView::tapped(ui::GestureRecognizer* recognizer) {
  if (!recognizer || recognizer->state() != ui::GestureState::Ended) return;
  // What the member sees is what the tap opens.
  if (!shownItem_) return;
  const model::AdImage& ad = *shownItem_;
  const kit::ScreenRegistry& screens = kit::ScreenRegistry::shared();
  ui::ViewControllerPtr screen;
  // Types 1 and 3 also pass the bespeak id; any other type ignores the tap, and the view stays
  // until its timer fires.
  switch (ad.link_type) {
    case 1: screen = screens.sellerDetailWithId(ad.link_id, ad.bespeak_id); break;
    case 2: screen = screens.foodMenuWithShopId(ad.link_id); break;
    case 3: screen = screens.goodsDetailWithId(ad.link_id, ad.bespeak_id); break;
    default: return;
  }
  auto top = UIViewController_Additions::topViewController();
  // Without a navigation controller nothing is pushed, but the view still closes.
  ui::NavigationController* nav = top ? top->navigationController() : nullptr;
  if (nav) {
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
  }
  // The view starts closing a tenth of a second after the push, then takes the 0.3 s animation.
  base::RunLoop::main().after(0.1, [self = ui::shared(this)] { self->removeAdImageView(); });
}

void AdStartView::removeAdImageView() {
  // Both blocks hold a shared pointer, so the view survives until its removal completes.
  auto self = ui::shared(this);
  ui::View::animate(
      0.3,
      [self] {
        self->setTransform(ui::Transform::scale(0.5, 0.5));
        self->setAlpha(0);
      },
      [self](bool) {
        self->setHidden(true);
        self->removeFromSuperview();
      });
}

}  // namespace catalogue
