/*
 * Converts UTF-8 text to Latin-1 bytes, encodes bytes as a QR code bitmap with libqrencode, and
 * enlarges bitmaps by whole factors without smoothing. Each function works alone on its input and
 * returns a new value.
 */
#include "services/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace services {

std::optional<std::string> latin1Bytes(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // Two-byte sequence: 5 bits from the lead byte and 6 from the continuation byte, so C3 A9
      // gives 0xE9. Overlong forms below 0x80 are rejected.
      unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      if (code < 0x80 || code > 0xFF) return std::nullopt;
      out += char(code);
      i += 2;
    } else {
      return std::nullopt;  // beyond U+00FF, or not UTF-8
    }
  }
  return out;
}

std::optional<base::Bitmap> qrCodeBitmap(const std::string& bytes, int margin) {
  if (bytes.empty()) return std::nullopt;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0, QR_ECLEVEL_H),
      &QRcode_free);
  if (!code) return std::nullopt;
  // A negative margin becomes 0.
  margin = std::max(0, margin);
  int side = code->width + 2 * margin;
  base::Bitmap bitmap(side, side, {255, 255, 255, 255});
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // Bit 0 of each module byte marks a dark module.
      if (code->data[y * code->width + x] & 1) bitmap.setPixel(x + margin, y + margin, {0, 0, 0, 255});
    }
  }
  return bitmap;
}

base::Bitmap scaleNearest(const base::Bitmap& bitmap, int factor) {
  factor = std::max(1, factor);
  base::Bitmap out(bitmap.width() * factor, bitmap.height() * factor, {}, bitmap.scale());
  for (int y = 0; y < out.height(); ++y) {
    // Integer division maps each output pixel back to its source pixel: with factor 3, x = 0, 1
    // and 2 all read source pixel 0.
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, bitmap.pixel(x / factor, y / factor));
  }
  return out;
}

}  // namespace services
