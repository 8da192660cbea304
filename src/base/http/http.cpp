/*
 * Builds and reads the pieces of an HTTP exchange: it encodes request fields as an HTML form,
 * reads form text back, and judges a reply into a Reply. formEncode calls formPairs, which
 * flattens nested objects and arrays through addPairs, and then percent-escapes each name and
 * value. formDecode reverses this with unescape. classify checks the status first, then, for a
 * JSON request, the media type and then the body, and it stops at the first failure. No state is
 * shared between calls.
 */
#include "base/http/http.h"


namespace base::http {

namespace {

// Trims spaces and tabs at both ends and lowercases ASCII letters only; a blank or empty text
// gives "".
std::string lowerTrimmed(std::string_view text) {
  auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(" \t");
  std::string out(text.substr(begin, end - begin + 1));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Recurses so each scalar becomes one pair: {"a":{"x":1}} gives "a[x]" and ["p",3] under "list"
// gives "list[]" twice.
void addPairs(const std::string& name, const nlohmann::json& value,
              std::vector<std::pair<std::string, std::optional<std::string>>>& out) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) addPairs(name + "[" + it.key() + "]", it.value(), out);
  } else if (value.is_array()) {
    for (const auto& element : value) addPairs(name + "[]", element, out);
  } else {
    out.emplace_back(name, formText(value));  // null: nullopt, the name alone
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool acceptedJSONContentType(std::string_view contentType) {
  // Only the media type before any ";" is compared: "Text/HTML;charset=UTF-8" becomes "text/html".
  std::string type = lowerTrimmed(contentType.substr(0, contentType.find(';')));
  return type == "application/json" || type == "text/json" || type == "text/javascript" || type == "text/html";
}

Reply classify(Expect expect, int status, std::string contentType, std::string body) {
  Reply reply;
  reply.status = status;
  reply.contentType = std::move(contentType);
  reply.body = std::move(body);
  // The status is checked before the content type, so a 500 with a JSON body is still an error.
  if (status < 200 || status > 299) {
    reply.error = Error{"HTTP status " + std::to_string(status)};
  } else if (expect == Expect::json) {
    if (!acceptedJSONContentType(reply.contentType)) {
      reply.error = Error{"unacceptable content type \"" + reply.contentType + "\""};
    } else {
      // A body that fails to parse comes back discarded; it is reset to null so a failed reply
      // never carries a discarded value.
      reply.json = readJSON(reply.body);
      if (reply.json.is_discarded()) {
        reply.json = nullptr;
        reply.error = Error{"the reply is not JSON"};
      }
    }
  }
  return reply;
}

// Status stays 0 and the body stays empty, which marks a reply that never arrived.
Reply failure(std::string message) {
  Reply reply;
  reply.error = Error{std::move(message)};
  return reply;
}

std::vector<std::pair<std::string, std::optional<std::string>>> formPairs(const Fields& fields) {
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  // Anything other than an object sends no pairs.
  if (!fields.is_object()) return out;
  for (auto it = fields.begin(); it != fields.end(); ++it) addPairs(it.key(), it.value(), out);
  return out;
}

std::string percentEscape(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // The byte is cast to unsigned so a UTF-8 byte such as 0xE4 indexes the table as "E" and "4"
    // rather than as a negative value.
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string formEncode(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : formPairs(fields)) {
    // The separator goes only between pairs; a nullopt value writes the name alone, without "=".
    if (!out.empty()) out += '&';
    out += percentEscape(name);
    if (value) {
      out += '=';
      out += percentEscape(*value);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> formDecode(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!text.empty()) {
    auto amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    // Empty pieces, such as the one between "&&", are skipped.
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    out.emplace_back(unescape(pair.substr(0, eq)), eq == std::string_view::npos ? "" : unescape(pair.substr(eq + 1)));
  }
  return out;
}

}  // namespace base::http
