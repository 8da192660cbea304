#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
  // The pixels the picture is needed at: a larger picture is read no larger than it takes to cover
  // them (see ui::decodedSize) and keeps its size in points. Empty: the picture whole.
  ui::Size size;
};

// What the member is told of a picture that was chosen but cannot be used.
inline constexpr const char* kUnreadablePictureText = "图片无法读取";
inline constexpr const char* kIncompletePictureText = "图片不完整";

// How a pick ended.
struct PickedImage {
  // The unedited picture, turned upright as the camera that took it says; nullptr when there is none.
  ui::ImagePtr original;
  // A picture was chosen but cannot be used: what to tell the member. Neither a picture nor this: the
  // member cancelled.
  std::optional<std::string> failure;
};

// The picked photo in `bytes`, read with the installed decoder (ui::ImageDecoder::decodePhoto) to cover
// `size`: a file that holds no picture the decoder reads, or one that breaks off, is a failure.
PickedImage photoFromBytes(std::string_view bytes, ui::Size size);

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
  // picture, with the failure to tell, or with neither when the member cancelled.
  virtual void pickImage(const ImagePickRequest& request, std::function<void(PickedImage picked)> done) = 0;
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
  void pickImage(const ImagePickRequest& request, std::function<void(PickedImage picked)> done) override;

  const std::vector<ImagePickRequest>& requests() const { return requests_; }
  bool isPicking() const { return static_cast<bool>(pending_); }
  // The member picks `image` (nullptr: cancels); false when no pick waits.
  bool finishPick(ui::ImagePtr image);
  // The member picks a picture that cannot be used, and is to be told `failure`.
  bool failPick(std::string failure);

 private:
  bool answer(PickedImage picked);

  std::vector<ImagePickRequest> requests_;
  std::function<void(PickedImage)> pending_;
};

}  // namespace services
