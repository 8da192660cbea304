/*
 * Hashes a byte string with MD5 through OpenSSL's one-shot EVP_Digest and returns the digest as
 * lowercase hex, two characters per byte.
 */
#include <openssl/evp.h>

#include "base/crypto/crypto.h"

namespace base::crypto {

std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace base::crypto
