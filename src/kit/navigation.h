#pragma once

// Helpers on view controllers: the screen the member sees, and leaving a screen together with
// dropping its request group.

#include <functional>
#include <memory>
#include <string>

#include "services/image_source.h"
#include "ui/view_controller.h"

namespace UIViewController_Additions {

// The screen the member sees: topViewControllerWithRootViewController of the key window's root;
// nullptr without a key window or root.
ui::ViewControllerPtr topViewController();
// A tab bar controller continues with its selected tab, a navigation controller with its visible
// screen, any other controller with what it presents, if anything; else it is the answer.
ui::ViewControllerPtr topViewControllerWithRootViewController(ui::ViewController* root);
// The key window, or when it is not at the normal level the first normal-level window: the controller
// whose root view is its first subview, else its root controller; nullptr without such a window.
ui::ViewControllerPtr getCurrentRootViewController();

}  // namespace UIViewController_Additions

namespace UIViewController_Connection {

// Drops the screen's request group (its class name) on the shared client. Its requests still run to
// their end and call their completions.
void cancelConnections(const ui::ViewController& controller);

// cancelConnections, then pops the screen from its navigation stack when it is the top screen there;
// returns the popped screen. A screen that is no longer on top of a stack (already popped, or covered
// by another) pops nothing: popping would take away a screen the member sees.
ui::ViewControllerPtr quPopToFatherViewControllerAnimated(ui::ViewController& controller, bool animated);
ui::ViewControllerPtr quPopToFatherViewControllerWithAnimated(ui::ViewController& controller);
// Pushes onto the screen's navigation stack, dropping the screen's group first when asked.
void quPushViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                          bool isCancelConnections);
// Presents over the screen, dropping its group first when asked.
void quPresentViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                             bool isCancelConnections);
// cancelConnections, then dismisses what the screen presented, animated.
void quDismissViewControllerAnimated(ui::ViewController& controller);

}  // namespace UIViewController_Connection

namespace UIViewController_UIImagePicker {

// The screen's hook for the unedited picture the member picked. It must hold the screen weakly.
using EndLoadOriginalImage = std::function<void(ui::ImagePtr original)>;

// Offers "拍照" (the front camera when there is one) and "从相册中选取" in a sheet titled "相片选取" over
// the screen; each does nothing when its source is not available. A cancelled pick calls nothing; a
// picture that cannot be used calls nothing either and its failure shows in an error HUD.
void startPickerImage(ui::ViewController& self, EndLoadOriginalImage endLoadOriginalImage);

bool isCameraAvailable();
bool isRearCameraAvailable();
bool isFrontCameraAvailable();
bool isPhotoLibraryAvailable();
bool doesCameraSupportTakingPhotos();
bool canUserPickVideosFromPhotoLibrary();
bool canUserPickPhotosFromPhotoLibrary();
// False for an empty type; otherwise whether the source offers it.
bool cameraSupportsMedia(const std::string& paramMediaType, services::ImagePickerSourceType paramSourceType);

}  // namespace UIViewController_UIImagePicker

namespace kit {

// The plain screen a new project starts from; nothing of its own.
class ViewController : public ui::ViewController {};

}  // namespace kit
