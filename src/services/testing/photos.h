#pragma once
// Photo files as cameras and phones write them, made by tests at run time: JPEGs that show which way
// they were turned, with an EXIF orientation written by hand, and files cut short. Header only; link
// quill::base.

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/bitmap.h"

namespace services::testing {

inline constexpr base::Rgba kMarkRed{220, 30, 30, 255};
inline constexpr base::Rgba kFieldBlue{30, 60, 200, 255};

// A picture whose top-left quarter is red and the rest blue, so that how it was turned can be told
// from its corners. With `grain`, each pixel is a little lighter or darker, as a photo's are, so the
// JPEG is about as large as a camera's.
inline base::Bitmap markedPicture(int width, int height, bool grain = false) {
  base::Bitmap picture(width, height, kFieldBlue);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.data() + size_t(y) * picture.stride();
    for (int x = 0; x < width; ++x) {
      base::Rgba c = (x < width / 2 && y < height / 2) ? kMarkRed : kFieldBlue;
      if (grain) {
        seed = seed * 1664525u + 1013904223u;
        int d = int(seed >> 27) - 16;
        auto shade = [d](uint8_t v) { return uint8_t(std::clamp(int(v) + d, 0, 255)); };
        c = {shade(c.r), shade(c.g), shade(c.b), 255};
      }
      uint8_t* p = row + size_t(x) * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return picture;
}

// The JPEG with an EXIF segment right after its start, holding only the orientation tag (1 to 8) in
// IFD0, big-endian, as a camera writes it.
inline std::string withExifOrientation(const std::string& jpeg, int orientation) {
  auto be = [](uint32_t v, int bytes) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    return out;
  };
  std::string tiff = "MM" + be(42, 2) + be(8, 4)                              // header, IFD0 at 8
                     + be(1, 2)                                               // one entry
                     + be(0x0112, 2) + be(3, 2) + be(1, 4) + be(uint32_t(orientation), 2) + be(0, 2)
                     + be(0, 4);                                              // no next IFD
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  std::string segment = "\xFF\xE1" + be(uint32_t(payload.size() + 2), 2) + payload;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// A JPEG of the marked picture as stored by a camera with that orientation: the camera keeps the
// sensor's picture (width x height) and says how to turn it.
inline std::string photoJPEG(int width, int height, int orientation = 1, bool grain = false) {
  std::string jpeg = base::encodeJPEG(markedPicture(width, height, grain), 0.9);
  return orientation == 1 ? jpeg : withExifOrientation(jpeg, orientation);
}

// The JPEG with two stray bytes before the marker of its second segment, as some editors leave a file:
// decoders skip them, with a warning, and read the picture whole.
inline std::string withStrayBytes(const std::string& jpeg) {
  // The start of image, then the first segment: its marker and its length, which counts itself.
  const size_t next = 4 + ((size_t(uint8_t(jpeg.at(4))) << 8) | uint8_t(jpeg.at(5)));
  return jpeg.substr(0, next) + "\x0D\x0A" + jpeg.substr(next);
}

// The first part of a file, as a copy or download broken off leaves it.
inline std::string cutShort(const std::string& bytes, double part) {
  return bytes.substr(0, size_t(double(bytes.size()) * part));
}

}  // namespace services::testing
