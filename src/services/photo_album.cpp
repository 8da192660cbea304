/*
 * Encodes a bitmap as PNG bytes in memory and writes them to a new file in a folder, or, in the
 * fake, keeps the bitmap in a list. Both saveImage versions do their work during the call but post
 * `done` to the main run loop. The caller therefore hears the outcome later, never from inside
 * saveImage: an error text, or nullopt on success. The folder album's state is its folder, a
 * counter that makes names unique within one instance, and the path of the last file it saved.
 */
#include "services/photo_album.h"

#include <png.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "base/run_loop.h"
#include "base/settings.h"
#include "services/installed.h"

namespace services {

namespace {

// libpng's write callback: the io pointer is the std::string handed to png_set_write_fn, so every
// chunk libpng produces is appended to it.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Output goes into a string, so there is nothing to flush.
void flushNothing(png_structp) {}

}  // namespace

std::string encodePNG(const base::Bitmap& bitmap) {
  if (bitmap.empty()) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  std::string out;
  // libpng reports an error by longjmp back to here. The structs are freed and an empty string is
  // returned, which saveImage reads as "nothing to save". setjmp must be armed before any libpng
  // call that can fail.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  // 8 bits per channel, RGBA. The row loop below hands libpng each bitmap row where it sits, one
  // stride apart, and libpng reads width * 4 bytes from it.
  png_set_IHDR(png, info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(bitmap.data() + size_t(y) * bitmap.stride()));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

PhotoAlbum& PhotoAlbum::shared() { return Installed<PhotoAlbum, FakePhotoAlbum>::get(); }
void PhotoAlbum::setShared(std::shared_ptr<PhotoAlbum> album) { Installed<PhotoAlbum, FakePhotoAlbum>::set(std::move(album)); }

FolderPhotoAlbum::FolderPhotoAlbum() : folder_(folderFromSettings()) {}

std::filesystem::path FolderPhotoAlbum::folderFromSettings() {
  // The setting wins. Otherwise the folder is $HOME/Pictures, or ./Pictures when HOME is unset or
  // empty.
  if (auto folder = base::Settings::shared().text("picturesFolder")) return *folder;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / "Pictures";
}

void FolderPhotoAlbum::saveImage(const base::Bitmap& picture, std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> error;
  std::string bytes = encodePNG(picture);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (bytes.empty()) {
    error = "没有可保存的图片";
  } else if (ec) {
    error = "无法创建相册文件夹";
  } else {
    // Set in advance so that every way out of the loop short of a full write and close reports
    // this text; only success clears it.
    error = "无法写入相册";
    for (int attempt = 0; attempt < 100; ++attempt) {
      // Seconds plus a counter that rises with every attempt. When the name is taken, the next try
      // gets a new counter, e.g. quillmax-<seconds>-4.png, then -5, up to 100 tries.
      auto name = "quillmax-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(++counter_) + ".png";
      auto path = folder_ / name;
      // O_EXCL: a file of that name is never replaced.
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        // Any other open error ends the attempts and keeps "无法写入相册".
        if (errno == EEXIST) continue;
        break;
      }
      size_t written = 0;
      while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A zero or failed write stops here; the size check below then counts the save as failed.
        if (n <= 0) break;
        written += size_t(n);
      }
      bool ok = written == bytes.size();
      // close runs even after a short write, so the descriptor is never left open. A failing close
      // also fails the save.
      ok = (::close(fd) == 0) && ok;
      if (ok) {
        lastSaved_ = path;
        error.reset();
      } else {
        // The partial file is removed so that no broken picture stays in the album; the result of
        // the removal is ignored.
        std::filesystem::remove(path, ec);
      }
      // Once a file has been created, success or not, no further names are tried.
      break;
    }
  }
  base::RunLoop::main().post([done = std::move(done), error] {
    if (done) done(error);
  });
}

void FakePhotoAlbum::saveImage(const base::Bitmap& picture, std::function<void(std::optional<std::string>)> done) {
  // The picture is kept only while no failure is set; `done` gets the failure as it was at the
  // time of the call.
  if (!failure) saved.push_back(picture);
  base::RunLoop::main().post([done = std::move(done), error = failure] {
    if (done) done(error);
  });
}

}  // namespace services
