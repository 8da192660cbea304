#pragma once

#include <optional>
#include <string>

#include "base/bitmap.h"

namespace services {

// The bytes of a UTF-8 text in ISO Latin-1; nullopt when a character lies outside it (or the text is
// not UTF-8).
std::optional<std::string> latin1Bytes(const std::string& utf8);

// A QR code of the bytes at error-correction level "H": one pixel a module, black on white, with a
// quiet zone of `margin` modules. nullopt for empty bytes or bytes too long for a code.
std::optional<base::Bitmap> qrCodeBitmap(const std::string& bytes, int margin = 1);

// The bitmap scaled by a whole factor without interpolation: each pixel becomes a block.
base::Bitmap scaleNearest(const base::Bitmap& bitmap, int factor);

}  // namespace services
