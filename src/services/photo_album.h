#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bitmap.h"

namespace services {

// PNG bytes of the bitmap; empty for an empty bitmap.
std::string encodePNG(const base::Bitmap& bitmap);

// The saved-photos album. Main thread only; `done` comes later on the main run loop with the error
// text, or nullopt when the picture was saved.
class PhotoAlbum {
 public:
  virtual ~PhotoAlbum() = default;
  static PhotoAlbum& shared();
  static void setShared(std::shared_ptr<PhotoAlbum> album);
  virtual void saveImage(const base::Bitmap& picture, std::function<void(std::optional<std::string> error)> done) = 0;
};

// The desktop's album: a PNG file with a generated name ("quillmax-<time>-<n>.png") in the pictures
// folder (the setting "picturesFolder", default "Pictures" in the user's home folder), never replacing
// a file that is there.
class FolderPhotoAlbum final : public PhotoAlbum {
 public:
  FolderPhotoAlbum();
  explicit FolderPhotoAlbum(std::filesystem::path folder) : folder_(std::move(folder)) {}
  static std::filesystem::path folderFromSettings();
  const std::filesystem::path& folder() const { return folder_; }
  void saveImage(const base::Bitmap& picture, std::function<void(std::optional<std::string> error)> done) override;
  const std::optional<std::filesystem::path>& lastSaved() const { return lastSaved_; }

 private:
  std::filesystem::path folder_;
  std::optional<std::filesystem::path> lastSaved_;
  int counter_ = 0;
};

// For tests: keeps the pictures, or fails with `failure` when it is set.
class FakePhotoAlbum final : public PhotoAlbum {
 public:
  std::vector<base::Bitmap> saved;
  std::optional<std::string> failure;
  void saveImage(const base::Bitmap& picture, std::function<void(std::optional<std::string> error)> done) override;
};

}  // namespace services
