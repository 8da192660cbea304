#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "services/image_source.h"

namespace services {

// Asks the member for a picture file and answers once, later, on the main thread: the chosen path, or
// nullopt when the member cancelled.
using FileChooser = std::function<void(std::function<void(std::optional<std::filesystem::path>)> chosen)>;

// The host's file dialog, installed before launch when there is a display; none without one.
void setDesktopFileChooser(FileChooser chooser);
const FileChooser& desktopFileChooser();

// The desktop's picture sources. The album is a picture file: chosen in the host's file dialog, or,
// without a display, the file named by the setting "albumImage". The camera exists only when the
// setting "cameraFolder" names a folder: taking a photo reads the newest picture in it (what a capture
// tool last saved there). A picture is read upright and no larger than the request's size asks. Each
// pick answers once, on the main run loop, after the source has gone: with the picture, with the
// failure to tell when the file holds no readable picture or one that breaks off, or with neither when
// the member cancelled (or the camera's folder holds no picture).
class DesktopImageSource final : public ImageSource {
 public:
  DesktopImageSource(FileChooser chooser, std::optional<std::filesystem::path> albumImage,
                     std::optional<std::filesystem::path> cameraFolder);
  // The installed file chooser and the two settings.
  static std::shared_ptr<DesktopImageSource> fromSettings();

  bool isSourceTypeAvailable(ImagePickerSourceType source) const override;
  bool isCameraDeviceAvailable(ImagePickerCameraDevice device) const override;
  std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType source) const override;
  void pickImage(const ImagePickRequest& request, std::function<void(PickedImage picked)> done) override;

  // The newest regular file of the folder with a picture's name, if any.
  static std::optional<std::filesystem::path> newestPicture(const std::filesystem::path& folder);
  // The photo in the file, read to cover `size` (see photoFromBytes); a file that cannot be opened is
  // unreadable.
  static PickedImage readPicture(const std::filesystem::path& file, ui::Size size = {});

 private:
  FileChooser chooser_;
  std::optional<std::filesystem::path> albumImage_;
  std::optional<std::filesystem::path> cameraFolder_;
};

}  // namespace services
