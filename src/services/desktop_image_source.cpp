#include "services/desktop_image_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"

namespace services {

namespace {

FileChooser& chooserSlot() {
  static FileChooser chooser;
  return chooser;
}

bool hasPictureName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// Answers on the main loop: a pick never completes inside the call that started it.
void answerLater(std::function<void(ui::ImagePtr)> done, ui::ImagePtr image) {
  base::RunLoop::main().post([done = std::move(done), image = std::move(image)] { done(image); });
}

}  // namespace

void setDesktopFileChooser(FileChooser chooser) { chooserSlot() = std::move(chooser); }
const FileChooser& desktopFileChooser() { return chooserSlot(); }

DesktopImageSource::DesktopImageSource(FileChooser chooser, std::optional<std::filesystem::path> albumImage,
                                       std::optional<std::filesystem::path> cameraFolder)
    : chooser_(std::move(chooser)), albumImage_(std::move(albumImage)), cameraFolder_(std::move(cameraFolder)) {}

std::shared_ptr<DesktopImageSource> DesktopImageSource::fromSettings() {
  const auto& settings = base::Settings::shared();
  auto album = settings.text("albumImage");
  auto camera = settings.text("cameraFolder");
  return std::make_shared<DesktopImageSource>(
      desktopFileChooser(), album ? std::optional<std::filesystem::path>(*album) : std::nullopt,
      camera ? std::optional<std::filesystem::path>(*camera) : std::nullopt);
}

bool DesktopImageSource::isSourceTypeAvailable(ImagePickerSourceType source) const {
  std::error_code ec;
  if (source == ImagePickerSourceType::Camera) return cameraFolder_ && std::filesystem::is_directory(*cameraFolder_, ec);
  return chooser_ || (albumImage_ && std::filesystem::is_regular_file(*albumImage_, ec));
}

bool DesktopImageSource::isCameraDeviceAvailable(ImagePickerCameraDevice) const {
  return isSourceTypeAvailable(ImagePickerSourceType::Camera);
}

std::vector<std::string> DesktopImageSource::availableMediaTypesForSourceType(ImagePickerSourceType source) const {
  if (!isSourceTypeAvailable(source)) return {};
  return {kMediaTypeImage};
}

std::optional<std::filesystem::path> DesktopImageSource::newestPicture(const std::filesystem::path& folder) {
  std::error_code ec;
  std::optional<std::filesystem::path> newest;
  std::filesystem::file_time_type newestTime;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || !hasPictureName(entry.path())) continue;
    auto time = entry.last_write_time(ec);
    if (ec) continue;
    if (!newest || time > newestTime || (time == newestTime && entry.path() > *newest)) {
      newest = entry.path();
      newestTime = time;
    }
  }
  return newest;
}

ui::ImagePtr DesktopImageSource::readPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = ui::Image::withData(bytes);
  if (!image || image->bitmap().empty()) return nullptr;
  return image;
}

void DesktopImageSource::pickImage(const ImagePickRequest& request, std::function<void(ui::ImagePtr original)> done) {
  if (!done) return;
  auto readOrSay = [](const std::filesystem::path& file) {
    auto image = readPicture(file);
    if (!image) base::logLine("image source: no picture could be read from " + file.string());
    return image;
  };
  if (request.sourceType == ImagePickerSourceType::Camera) {
    auto newest = cameraFolder_ ? newestPicture(*cameraFolder_) : std::nullopt;
    answerLater(std::move(done), newest ? readOrSay(*newest) : nullptr);
    return;
  }
  if (chooser_) {
    chooser_([done = std::move(done), readOrSay](std::optional<std::filesystem::path> chosen) {
      answerLater(done, chosen ? readOrSay(*chosen) : nullptr);
    });
    return;
  }
  answerLater(std::move(done), albumImage_ ? readOrSay(*albumImage_) : nullptr);
}

}  // namespace services
