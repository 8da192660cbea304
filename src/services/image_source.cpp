#include "services/image_source.h"

#include <algorithm>
#include <utility>

#include "services/installed.h"

namespace services {
ImageSource& ImageSource::shared() { return Installed<ImageSource, FakeImageSource>::get(); }
void ImageSource::setShared(std::shared_ptr<ImageSource> source) {
  Installed<ImageSource, FakeImageSource>::set(std::move(source));
}

bool cameraSupportsMedia(const ImageSource& source, const std::string& mediaType, ImagePickerSourceType sourceType) {
  if (mediaType.empty()) return false;
  auto types = source.availableMediaTypesForSourceType(sourceType);
  return std::find(types.begin(), types.end(), mediaType) != types.end();
}

std::vector<std::string> FakeImageSource::availableMediaTypesForSourceType(ImagePickerSourceType source) const {
  if (!isSourceTypeAvailable(source)) return {};
  return {kMediaTypeImage};
}

void FakeImageSource::pickImage(const ImagePickRequest& request, std::function<void(ui::ImagePtr original)> done) {
  requests_.push_back(request);
  pending_ = std::move(done);
}

bool FakeImageSource::finishPick(ui::ImagePtr image) {
  if (!pending_) return false;
  auto done = std::exchange(pending_, nullptr);
  done(std::move(image));
  return true;
}

}  // namespace services
