/*
 * Finds the screen in front, and the root screen of the normal-level window, from the shared
 * application's windows. It leaves screens through pop, push, present and dismiss helpers that
 * first drop the screen's request group on the shared client, keyed by class name. It also offers
 * a camera or library pick in an action sheet. The picked original goes through the shared image
 * source to a caller hook.
 */
#include "kit/navigation.h"

#include "api/quclient.h"
#include "base/log.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace UIViewController_Additions {

ui::ViewControllerPtr topViewController() {
  ui::Window* window = ui::Application::shared().keyWindow();
  // Needs both a key window and its root; the walk from there is ui::frontViewController's.
  return window ? topViewControllerWithRootViewController(window->rootViewController().get()) : nullptr;
}

ui::ViewControllerPtr topViewControllerWithRootViewController(ui::ViewController* root) {
  return ui::frontViewController(root);
}

ui::ViewControllerPtr getCurrentRootViewController() {
  auto& app = ui::Application::shared();
  ui::Window* window = app.keyWindow();
  // A key window above the normal level, such as an alert window, is skipped. The first
  // normal-level window in the application's order is used instead.
  if (!window || window->windowLevel() != ui::WindowLevelNormal) {
    window = nullptr;
    for (const auto& candidate : app.windows()) {
      if (candidate->windowLevel() == ui::WindowLevelNormal) {
        window = candidate.get();
        break;
      }
    }
  }
  if (!window) return nullptr;
  // A controller that owns the window's first subview is preferred over the window's root
  // controller.
  if (!window->subviews().empty()) {
    if (ui::ViewController* owner = window->subviews().front()->viewController()) return ui::shared(owner);
  }
  return window->rootViewController();
}

}  // namespace UIViewController_Additions

namespace UIViewController_Connection {

void cancelConnections(const ui::ViewController& controller) {
  // The group is the class name, so every live screen of one class shares a group.
  api::QUClient::sharedClient().removeConnections(controller.className());
}

ui::ViewControllerPtr quPopToFatherViewControllerAnimated(ui::ViewController& controller, bool animated) {
  // The group is dropped even when the pop is then refused.
  cancelConnections(controller);
  ui::NavigationController* nav = controller.navigationController();
  // Only the top screen of a stack is popped; a covered or already-popped screen returns nullptr.
  if (!nav || nav->topViewController() != &controller) return nullptr;
  return nav->popViewControllerAnimated(animated);
}

ui::ViewControllerPtr quPopToFatherViewControllerWithAnimated(ui::ViewController& controller) {
  return quPopToFatherViewControllerAnimated(controller, true);
}

void quPushViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                          bool isCancelConnections) {
  // The group is dropped before the push, even when there is no navigation controller and nothing
  // gets pushed.
  if (isCancelConnections) cancelConnections(controller);
  if (ui::NavigationController* nav = controller.navigationController())
    nav->pushViewController(std::move(next), animated);
}

void quPresentViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                             bool isCancelConnections) {
  if (isCancelConnections) cancelConnections(controller);
  controller.presentViewController(std::move(next), animated, {});
}

void quDismissViewControllerAnimated(ui::ViewController& controller) {
  // The group goes first, then the dismissal, always animated.
  cancelConnections(controller);
  controller.dismissViewControllerAnimated(true, {});
}

}  // namespace UIViewController_Connection

namespace UIViewController_UIImagePicker {
namespace {

using services::ImagePickerCameraDevice;
using services::ImagePickerSourceType;

services::ImageSource& source() { return services::ImageSource::shared(); }

// A failure shows its error HUD. The hook runs only with an original picture and a non-empty hook,
// so a cancel calls nothing.
void pick(const services::ImagePickRequest& request, EndLoadOriginalImage endLoadOriginalImage) {
  source().pickImage(request, [end = std::move(endLoadOriginalImage)](services::PickedImage picked) {
    if (picked.failure) ui::ProgressHUD::showErrorWithStatus(*picked.failure);
    if (picked.original && end) end(std::move(picked.original));
  });
  base::debugLine("Picker View Controller is presented");
}

}  // namespace

void startPickerImage(ui::ViewController& self, EndLoadOriginalImage endLoadOriginalImage) {
  auto sheet = ui::make<ui::ActionSheet>("相片选取");
  sheet->setCancelButtonWithTitle("取消");
  // The first button copies the hook; the second lambda, built in a later statement, takes it by
  // move. Swapping the order would leave this copy empty.
  sheet->addButtonWithTitle("拍照", [end = endLoadOriginalImage] {
    // Availability is checked when the button is tapped, not when the sheet is built.
    if (!isCameraAvailable() || !doesCameraSupportTakingPhotos()) return;
    services::ImagePickRequest request;
    request.sourceType = ImagePickerSourceType::Camera;
    // Without a front camera the request keeps its default device.
    if (isFrontCameraAvailable()) request.cameraDevice = ImagePickerCameraDevice::Front;
    pick(request, end);
  });
  sheet->addButtonWithTitle("从相册中选取", [end = std::move(endLoadOriginalImage)] {
    if (isPhotoLibraryAvailable()) pick(services::ImagePickRequest{}, end);  // the library is the default source
  });
  // Shown over the screen's own view.
  sheet->showInView(*self.view());
}

bool isCameraAvailable() { return source().isSourceTypeAvailable(ImagePickerSourceType::Camera); }
bool isRearCameraAvailable() { return source().isCameraDeviceAvailable(ImagePickerCameraDevice::Rear); }
bool isFrontCameraAvailable() { return source().isCameraDeviceAvailable(ImagePickerCameraDevice::Front); }
bool isPhotoLibraryAvailable() { return source().isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary); }
bool doesCameraSupportTakingPhotos() {
  return cameraSupportsMedia(services::kMediaTypeImage, ImagePickerSourceType::Camera);
}
bool canUserPickVideosFromPhotoLibrary() {
  return cameraSupportsMedia(services::kMediaTypeMovie, ImagePickerSourceType::PhotoLibrary);
}
bool canUserPickPhotosFromPhotoLibrary() {
  return cameraSupportsMedia(services::kMediaTypeImage, ImagePickerSourceType::PhotoLibrary);
}
// The paramMediaType and paramSourceType names stand as given; the answer comes from
// services::cameraSupportsMedia on the shared source.
bool cameraSupportsMedia(const std::string& paramMediaType, services::ImagePickerSourceType paramSourceType) {
  return services::cameraSupportsMedia(source(), paramMediaType, paramSourceType);
}

}  // namespace UIViewController_UIImagePicker
