#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/image.h"

namespace services {

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class ImagePickerCameraDevice { Rear = 0, Front = 1 };

// The media types a source offers.
inline constexpr const char* kMediaTypeImage = "public.image";
inline constexpr const char* kMediaTypeMovie = "public.movie";

struct ImagePickRequest {
  ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
  std::optional<ImagePickerCameraDevice> cameraDevice;  // for the camera: the device to start with
  std::vector<std::string> mediaTypes{kMediaTypeImage};
};

// Where pictures come from: the camera and the photo album. Main thread only.
class ImageSource {
 public:
  virtual ~ImageSource() = default;

  // The installed source (the fake, with nothing available, until the program installs one).
  static ImageSource& shared();
  static void setShared(std::shared_ptr<ImageSource> source);

  virtual bool isSourceTypeAvailable(ImagePickerSourceType source) const = 0;
  virtual bool isCameraDeviceAvailable(ImagePickerCameraDevice device) const = 0;
  virtual std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType source) const = 0;
  // Lets the member take or choose a picture. `done` runs once, after the picker has gone: with the
  // unedited picture, or with nullptr when the member cancelled.
  virtual void pickImage(const ImagePickRequest& request, std::function<void(ui::ImagePtr original)> done) = 0;
};

// False for an empty type; otherwise whether the source offers the media type.
bool cameraSupportsMedia(const ImageSource& source, const std::string& mediaType, ImagePickerSourceType sourceType);

// For tests: offers what it is told, and keeps each pick waiting until the test picks or cancels.
class FakeImageSource final : public ImageSource {
 public:
  std::set<ImagePickerSourceType> availableSources;
  std::set<ImagePickerCameraDevice> availableDevices;

  bool isSourceTypeAvailable(ImagePickerSourceType source) const override { return availableSources.count(source) > 0; }
  bool isCameraDeviceAvailable(ImagePickerCameraDevice device) const override {
    return availableDevices.count(device) > 0;
  }
  // Images from every available source.
  std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType source) const override;
  void pickImage(const ImagePickRequest& request, std::function<void(ui::ImagePtr original)> done) override;

  const std::vector<ImagePickRequest>& requests() const { return requests_; }
  bool isPicking() const { return static_cast<bool>(pending_); }
  // The member picks `image` (nullptr: cancels); false when no pick waits.
  bool finishPick(ui::ImagePtr image);

 private:
  std::vector<ImagePickRequest> requests_;
  std::function<void(ui::ImagePtr)> pending_;
};

}  // namespace services
