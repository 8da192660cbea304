/*
 * Implements the shared image-source slot, the media-type check, the decoding of a picked photo
 * into a PickedImage, and the fake source used by tests. The fake stores each pick's callback
 * until finishPick or failPick answers it through the single answer path.
 */
#include "services/image_source.h"

#include <algorithm>
#include <utility>

#include "services/installed.h"

namespace services {
// Both accessors go through the same Installed slot, with FakeImageSource as its fallback type.
ImageSource& ImageSource::shared() { return Installed<ImageSource, FakeImageSource>::get(); }
void ImageSource::setShared(std::shared_ptr<ImageSource> source) {
  Installed<ImageSource, FakeImageSource>::set(std::move(source));
}

bool cameraSupportsMedia(const ImageSource& source, const std::string& mediaType, ImagePickerSourceType sourceType) {
  // An empty type is refused before the source is queried.
  if (mediaType.empty()) return false;
  auto types = source.availableMediaTypesForSourceType(sourceType);
  return std::find(types.begin(), types.end(), mediaType) != types.end();
}

std::vector<std::string> FakeImageSource::availableMediaTypesForSourceType(ImagePickerSourceType source) const {
  if (!isSourceTypeAvailable(source)) return {};
  return {kMediaTypeImage};
}

PickedImage photoFromBytes(std::string_view bytes, ui::Size size) {
  ui::DecodedPhoto photo = ui::imageDecoder().decodePhoto(bytes, size);
  // A missing or empty bitmap is checked before completeness, so a file with nothing decodable is
  // unreadable rather than incomplete.
  if (!photo.bitmap || photo.bitmap->empty()) return {nullptr, kUnreadablePictureText};
  // What the decoder filled in for the missing part would go on to the cropper and the server.
  if (!photo.complete) return {nullptr, kIncompletePictureText};
  return {ui::Image::withBitmap(std::move(photo.bitmap)), std::nullopt};
}

void FakeImageSource::pickImage(const ImagePickRequest& request, std::function<void(PickedImage picked)> done) {
  requests_.push_back(request);
  // A new pick replaces a waiting one, whose callback is dropped without running.
  pending_ = std::move(done);
}

bool FakeImageSource::finishPick(ui::ImagePtr image) { return answer({std::move(image), std::nullopt}); }

bool FakeImageSource::failPick(std::string failure) { return answer({nullptr, std::move(failure)}); }

bool FakeImageSource::answer(PickedImage picked) {
  if (!pending_) return false;
  // pending_ is cleared before the call, so a callback that starts a new pick keeps that pick, and
  // a second answer returns false.
  auto done = std::exchange(pending_, nullptr);
  done(std::move(picked));
  return true;
}

}  // namespace services
