#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace shop {

// printf-style formatting of screen texts ("%i件", "共%lu件"); money texts come from base/money.h.
__attribute__((format(printf, 1, 2))) inline std::string strFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(size > 0 ? size_t(size) : 0, '\0');
  if (size > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

// Characters of a UTF-8 text, not bytes: "一" is one character long.
inline size_t characterCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// A text a screen shows as it came, or "暂无" when it is missing or empty.
inline std::string orNone(const std::optional<std::string>& text) { return text && !text->empty() ? *text : "暂无"; }

}  // namespace shop
