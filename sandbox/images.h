#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// The sandbox draws its own pictures: a plain background with one simple shape, both chosen from the
// picture's path, so every picture differs and the same path always gives the same picture.
struct PictureLook {
  int width = 200;
  int height = 200;
  uint32_t seed = 0;
};

uint32_t pictureSeed(std::string_view path);
// The picture as a PNG (8-bit RGB).
std::string renderPng(const PictureLook& look);

// What an uploaded picture turned out to be once decoded.
enum class PictureKind { kJpeg, kPng };
// Decodes the bytes as a whole JPEG or PNG picture (every row, not only the first bytes), at most
// `maxSide` pixels wide and high; nullopt for anything else, a cut or damaged picture included.
std::optional<PictureKind> decodePicture(std::string_view bytes, int maxSide = 4096);

// The folders served at the server root. "member_header" holds uploaded avatars; the others hold
// drawn pictures.
bool isPictureFolder(std::string_view folder);
inline constexpr std::string_view kAvatarFolder = "member_header";

// Splits the path of an image request ("/gift_imgs/g1.png", "/app//food_imgs/s1.png") into folder and
// file name. nullopt unless the folder is a picture folder and the name is one plain file name
// (letters, digits, "_", "-", "." and no ".."), so a request can never reach outside its folder.
std::optional<std::pair<std::string, std::string>> splitImagePath(std::string_view path);

// Drawn pictures are kept once drawn; there are a few hundred small ones.
class PictureCache {
 public:
  template <class Make>
  std::string get(const std::string& path, Make make) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    }
    std::string png = make();
    std::lock_guard lock(mutex_);
    return cache_.emplace(path, std::move(png)).first->second;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> cache_;
};

}  // namespace sandbox
