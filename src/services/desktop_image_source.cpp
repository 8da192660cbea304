/*
 * Implements the desktop picture sources on top of the file system. The availability checks look
 * only at the configured paths. A camera pick takes the newest picture in its folder, and an album
 * pick goes through the installed file chooser or else the fixed album file. Every pick reads the
 * file through readPicture and photoFromBytes and hands the result to answerLater, so the callback
 * runs from the main run loop. The file chooser lives in one process-wide slot, which fromSettings
 * copies when it builds a source.
 */
#include "services/desktop_image_source.h"

#include <algorithm>
#include <cctype>

#include "base/log.h"
#include "base/run_loop.h"
#include "base/settings.h"

namespace services {

namespace {

// A function-local static is created on first use, so setting the chooser before launch does not
// depend on static initialisation order.
FileChooser& chooserSlot() {
  static FileChooser chooser;
  return chooser;
}

bool hasPictureName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The extension is lower-cased first, so new.JPG counts as a picture; the unsigned char keeps
  // tolower's argument in range.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// Answers on the main loop: a pick never completes inside the call that started it.
void answerLater(std::function<void(PickedImage)> done, PickedImage picked) {
  base::RunLoop::main().post([done = std::move(done), picked = std::move(picked)] { done(picked); });
}

}  // namespace

void setDesktopFileChooser(FileChooser chooser) { chooserSlot() = std::move(chooser); }
const FileChooser& desktopFileChooser() { return chooserSlot(); }

DesktopImageSource::DesktopImageSource(FileChooser chooser, std::optional<std::filesystem::path> albumImage,
                                       std::optional<std::filesystem::path> cameraFolder)
    : chooser_(std::move(chooser)), albumImage_(std::move(albumImage)), cameraFolder_(std::move(cameraFolder)) {}

// An absent setting gives no path, which leaves that source unavailable.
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
  // The error_code overloads make a missing or unreadable path count as unavailable instead of
  // throwing.
  if (source == ImagePickerSourceType::Camera) return cameraFolder_ && std::filesystem::is_directory(*cameraFolder_, ec);
  // A chooser alone makes the album available, with or without an album file.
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
  // If the folder cannot be opened, the error_code overload yields an empty range and the result
  // is nullopt.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || !hasPictureName(entry.path())) continue;
    auto time = entry.last_write_time(ec);
    if (ec) continue;
    // Equal times go to the greater path, so the answer does not depend on the order in which the
    // directory is listed.
    if (!newest || time > newestTime || (time == newestTime && entry.path() > *newest)) {
      newest = entry.path();
      newestTime = time;
    }
  }
  return newest;
}

PickedImage DesktopImageSource::readPicture(const std::filesystem::path& file, ui::Size size) {
  auto bytes = ui::readFileBytes(file);
  // A file that cannot be opened fails with the same text as one the decoder cannot read, and
  // either failure is logged with its path.
  PickedImage picked = bytes ? photoFromBytes(*bytes, size) : PickedImage{nullptr, kUnreadablePictureText};
  if (picked.failure) base::logLine("image source: " + file.string() + ": " + *picked.failure);
  return picked;
}

void DesktopImageSource::pickImage(const ImagePickRequest& request, std::function<void(PickedImage picked)> done) {
  // Without a callback nothing happens, and the chooser is not opened either.
  if (!done) return;
  const ui::Size size = request.size;
  if (request.sourceType == ImagePickerSourceType::Camera) {
    // With no folder, or no picture in it, the answer is an empty PickedImage, which reads as a
    // cancel.
    auto newest = cameraFolder_ ? newestPicture(*cameraFolder_) : std::nullopt;
    answerLater(std::move(done), newest ? readPicture(*newest, size) : PickedImage{});
    return;
  }
  if (chooser_) {
    // The size is captured by value because the request may be gone when the chooser answers.
    chooser_([done = std::move(done), size](std::optional<std::filesystem::path> chosen) {
      answerLater(done, chosen ? readPicture(*chosen, size) : PickedImage{});
    });
    return;
  }
  // Without a chooser the album is the fixed file, or a cancel when there is none.
  answerLater(std::move(done), albumImage_ ? readPicture(*albumImage_, size) : PickedImage{});
}

}  // namespace services
