/*
 * Builds the request signature. The scalar fields are joined as name=value pairs, the key is
 * appended, and the text is hashed to upper-case MD5. The result is stored into the fields as
 * "sign".
 */
#include "api/signing.h"

#include <cctype>

#include "base/crypto/crypto.h"

namespace api {

std::string signatureFor(const base::Fields& fields, std::string_view key) {
  std::string text;
  // nlohmann::json objects keep their keys in std::string order, which is byte order.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // formText gives nullopt for objects, arrays and null, so they add nothing to the text.
    if (auto value = base::formText(it.value())) {
      text += it.key();
      text += '=';
      text += *value;
      text += '&';
    }
  }
  // With no scalar fields, the hashed text is the key alone.
  if (!text.empty()) text.pop_back();
  text += key;
  std::string sig = base::crypto::md5Hex(text);
  for (char& c : sig) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return sig;
}

void addSign(base::Fields& fields, std::string_view key) {
  // Erasing first keeps an earlier signature out of its own input, so signing twice gives the same
  // value.
  fields.erase("sign");
  fields["sign"] = signatureFor(fields, key);
}

}  // namespace api
