/*
 * Turns the text an Alipay return brings into status code, message and result part, and that
 * result into callback dictionaries, display text and a log line. A URL is percent-decoded and
 * checked as UTF-8, then parsed as JSON when it opens with "{", otherwise as
 * resultStatus={…};memo={…};result={…} form text. Codes are read strictly through result_code.h,
 * with 0 standing for no code.
 */
#include "services/alipay_result.h"

#include <array>
#include <cstdint>

#include "services/result_code.h"

namespace services {
namespace {

// Each key also ends the value before it: formValue looks for "};key={" after a value's start.
constexpr std::array<std::string_view, 3> kFormKeys = {"resultStatus", "memo", "result"};

// The value of key={…} in the form text: up to the "}" before the next known key, or up to the last "}"
// of the text (the result part holds braces of its own).
std::optional<std::string> formValue(std::string_view text, std::string_view key) {
  std::string open = std::string(key) + "={";
  size_t at = text.find(open);
  if (at == std::string_view::npos) return std::nullopt;
  size_t start = at + open.size();
  size_t end = std::string_view::npos;
  for (std::string_view next : kFormKeys) {
    // For "resultStatus={4000};memo={a}b;c};result={x}" and key "memo", the nearest terminator is
    // "};result={", giving "a}b;c".
    size_t q = text.find("};" + std::string(next) + "={", start);
    if (q < end) end = q;
  }
  if (end == std::string_view::npos) {
    // With no later key the value runs to the last "}", so "resultStatus={8000}" gives "8000" and
    // "resultStatus={9000" gives nullopt.
    end = text.rfind('}');
    if (end == std::string_view::npos || end < start) return std::nullopt;
  }
  return std::string(text.substr(start, end - start));
}

// A status code read strictly; anything else is no code (0).
int statusCodeOf(std::string_view text) { return resultCode(text).value_or(0); }

std::optional<AlipayResult> parseJSONForm(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return std::nullopt;
  // Parsing without exceptions yields a discarded value on bad input, which fails the object check
  // below.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  auto memo = root.find("memo");
  if (memo == root.end() || !memo->is_object()) return std::nullopt;
  AlipayResult out;
  if (auto code = memo->find("ResultStatus"); code != memo->end()) {
    out.statusCode = resultCodeOf(*code).value_or(0);
  }
  if (auto message = memo->find("memo"); message != memo->end() && message->is_string()) {
    out.statusMessage = message->get<std::string>();
  } else if (out.statusCode != 0) {
    out.statusMessage.clear();
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the UTF-8 sequence starting at `at`, or 0 when it is not a valid one.
size_t utf8SequenceLength(std::string_view s, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t lead = byte(at);
  if (lead < 0x80) return 1;
  // Leads C2–DF take 2 bytes, E0–EF 3 and F0–F4 4; F5–FF reach the 3 branch and are refused by the
  // next check.
  size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || lead > 0xF4 || at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  uint8_t second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogates
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
  return n;
}

bool isUTF8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Plain display text of valid UTF-8: control characters become spaces, and after `maxChars`
// characters the text is cut and ends in "…".
std::string displayText(std::string_view s, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    if (n == 0) n = 1;  // not reached for checked input; keeps the loop safe
    // Checked before appending, so exactly maxChars characters get no "…", while 100 with a limit
    // of 80 become 80 plus "…".
    if (chars == maxChars) {
      out += "…";
      break;
    }
    uint8_t c = static_cast<uint8_t>(s[i]);
    // Only single-byte control characters are replaced; multi-byte sequences are copied whole.
    if (n == 1 && (c < 0x20 || c == 0x7F)) {
      out += ' ';
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
    ++chars;
  }
  return out;
}

}  // namespace

AlipayResult parseAlipayResult(std::string_view text) {
  if (auto json = parseJSONForm(text)) return *json;
  AlipayResult out;
  auto status = formValue(text, "resultStatus");
  auto memo = formValue(text, "memo");
  // A code that is not exact digits, such as "90a0", gives 0, while the memo is still read.
  if (status) out.statusCode = statusCodeOf(*status);
  if (memo) {
    out.statusMessage = *memo;
  } else if (out.statusCode != 0) {
    out.statusMessage.clear();
  }
  out.result = formValue(text, "result");
  return out;
}

std::optional<std::string> alipayResultTextOfURL(std::string_view url) {
  size_t q = url.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = url.substr(q + 1);
  // Any fragment after "#" is left out of the result text.
  query = query.substr(0, query.find('#'));
  std::string out;
  out.reserve(query.size());
  for (size_t i = 0; i < query.size(); ++i) {
    if (query[i] != '%') {
      out += query[i];
      continue;
    }
    // An escape needs two following characters, so a trailing "%7" fails; only "%" escapes are
    // decoded and "+" stays as it is.
    if (i + 2 >= query.size()) return std::nullopt;
    int hi = hexValue(query[i + 1]), lo = hexValue(query[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Checked after decoding, since the escapes carry the UTF-8 bytes.
  if (!isUTF8(out)) return std::nullopt;
  return out;
}

nlohmann::json alipayResultDictionary(const AlipayResult& result) {
  // The code goes back as decimal text, so no code becomes "0".
  nlohmann::json dic = {{"resultStatus", std::to_string(result.statusCode)}, {"memo", result.statusMessage}};
  if (result.result) dic["result"] = *result.result;
  return dic;
}

std::optional<int> alipayResultStatus(const nlohmann::json& resultDic) {
  if (!resultDic.is_object()) return std::nullopt;
  auto status = resultDic.find("resultStatus");
  return status == resultDic.end() ? std::nullopt : resultCodeOf(*status);
}

AlipayReturnMessage alipayReturnMessage(std::string_view url) {
  AlipayResult result;
  if (auto text = alipayResultTextOfURL(url)) result = parseAlipayResult(*text);
  AlipayReturnMessage message;
  // Only exactly 9000 is success; 8000 and 6004 are not.
  message.success = result.statusCode == kAlipayPaid;
  message.text = displayText(result.statusMessage, AlipayReturnMessage::kMaxLength);
  // A failure with nothing left to show gets the unknown-error text; a success may keep an empty
  // text.
  if (message.text.empty() && !message.success) message.text = kAlipayUnknownError;
  return message;
}

std::string alipayAuthResultLogLine(const nlohmann::json& resultDic) {
  std::string status = "(none)";
  if (resultDic.is_object()) {
    auto it = resultDic.find("resultStatus");
    if (it != resultDic.end() && it->is_string()) {
      const auto& text = it->get_ref<const std::string&>();
      // Unreadable text also reads as 0, so a literal "0" is compared for separately.
      status = statusCodeOf(text) != 0 || text == "0" ? text : "(unreadable)";
    } else if (it != resultDic.end() && it->is_number_integer()) {
      status = it->dump();
    }
  }
  return "result = resultStatus " + status;
}

}  // namespace services
