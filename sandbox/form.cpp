/*
 * Decodes form-encoded request bodies and checks UTF-8 text. decodeForm splits the body on '&' and
 * each pair on its first '=', then percent-decodes both halves through unescape. It stops at the
 * first bad escape, empty name or repeated name, and records a message in FormResult.error.
 * isValidUtf8 is separate and rejects overlong, surrogate and out-of-range sequences.
 */
#include "form.h"

#include <cstdint>

namespace sandbox {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Two hex digits must follow '%': "%4" at the end gives i+2 = 2 >= 2 and fails, while "%41"
      // passes.
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The continuation bytes must all lie inside the text.
    if (i + n >= text.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects overlong 3- and 4-byte forms, code points above U+10FFFF and surrogates. Overlong
    // 2-byte forms were already ruled out by requiring a lead byte of at least 0xC2.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

FormResult decodeForm(std::string_view body) {
  FormResult r;
  size_t pos = 0;
  // Using <= lets the last segment be read. Empty segments are skipped, so "a=1&&b=2" or a
  // trailing '&' is accepted.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string_view::npos) amp = body.size();
    std::string_view pair = body.substr(pos, amp - pos);
    pos = amp + 1;
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    auto name = unescape(pair.substr(0, eq));
    // A pair with no '=' gets an empty value.
    auto value = unescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!name || !value) {
      r.error = "请求格式错误：表单中有无效的百分号转义";
      return r;
    }
    if (name->empty()) {
      r.error = "请求格式错误：表单中有空的字段名";
      return r;
    }
    if (r.fields.contains(*name)) {
      r.error = "请求参数重复：" + *name;
      return r;
    }
    r.fields[*name] = std::move(*value);
  }
  return r;
}

}  // namespace sandbox
