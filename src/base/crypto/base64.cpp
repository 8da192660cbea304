/*
 * Encodes and strictly decodes standard padded Base64. encode packs each three input bytes into
 * four alphabet characters and can break lines at a given width. base64Decode reads four
 * characters at a time through a 256-entry table. It allows CR and LF only between groups and
 * rejects any text after a padded group.
 */
#include <array>
#include <cstdint>

#include "base/crypto/crypto.h"

namespace base::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries for bytes outside the alphabet stay -1, which the decoder treats as invalid.
constexpr std::array<int8_t, 256> decodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = decodeTable();

std::string encode(std::string_view bytes, std::size_t lineLength) {
  // Every started group of three bytes becomes four characters. Example: 5 bytes gives (7/3)*4 = 8
  // characters.
  std::size_t chars = (bytes.size() + 2) / 3 * 4;
  std::string out;
  out.reserve(chars + (lineLength ? chars / lineLength * 2 : 0));
  std::size_t column = 0;
  auto put = [&](char c) {
    // A break is written before a character only once the line is already full, so no break ever
    // ends the output.
    if (lineLength && column == lineLength) {
      out += "\r\n";
      column = 0;
    }
    out += c;
    ++column;
  };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The three bytes form 24 bits, read out as four 6-bit alphabet indices.
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                 static_cast<uint8_t>(bytes[i + 2]);
    put(kAlphabet[n >> 18]);
    put(kAlphabet[(n >> 12) & 63]);
    put(kAlphabet[(n >> 6) & 63]);
    put(kAlphabet[n & 63]);
  }
  std::size_t rest = bytes.size() - i;
  if (rest) {
    // Example: "f" (0x66) gives n = 0x660000. The top 6 bits are 25 ('Z') and the next 6 are 32
    // ('g'), so the output is "Zg==".
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    put(kAlphabet[n >> 18]);
    put(kAlphabet[(n >> 12) & 63]);
    put(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

}  // namespace

std::string base64Encode(std::string_view bytes) { return encode(bytes, 0); }

std::string base64EncodeLines(std::string_view bytes) { return encode(bytes, 64); }

std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::size_t i = 0;
  bool ended = false;  // a padded group was read: nothing but line breaks may follow
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // Line breaks are skipped only here, at the start of a group. A break inside a group therefore
    // lands in the loop below and fails the alphabet check.
    if (ended || text.size() - i < 4) return std::nullopt;
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char ch = text[i + k];
      if (ch == '=') {
        // Padding may only fill the last one or two positions, since a group needs two characters
        // for even one byte.
        if (k < 2) return std::nullopt;
        ++pad;
        v[k] = 0;
      } else {
        if (pad) return std::nullopt;  // data after padding inside the group
        v[k] = kDecode[static_cast<unsigned char>(ch)];
        if (v[k] < 0) return std::nullopt;
      }
    }
    uint32_t n = static_cast<uint32_t>(v[0]) << 18 | static_cast<uint32_t>(v[1]) << 12 |
                 static_cast<uint32_t>(v[2]) << 6 | static_cast<uint32_t>(v[3]);
    // Padded groups must not carry bits beyond the bytes they encode.
    if ((pad == 1 && (n & 0xff)) || (pad == 2 && (n & 0xffff))) return std::nullopt;
    out += static_cast<char>(n >> 16);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xff);
    if (pad < 1) out += static_cast<char>(n & 0xff);
    // After a padded group, only line breaks may follow.
    ended = pad > 0;
    i += 4;
  }
  return out;
}

}  // namespace base::crypto
