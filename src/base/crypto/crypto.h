#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base::crypto {

// MD5 (RFC 1321) of the bytes, as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Base64 (RFC 4648, standard alphabet, with padding).
std::string base64Encode(std::string_view bytes);
// The same, with CR LF after every 64 characters of output (none after the last line).
std::string base64EncodeLines(std::string_view bytes);
// Decodes strict Base64: standard alphabet, padded to a multiple of four. CR and LF may stand
// between groups of four characters; anything else (other characters, bad padding, bits left over in
// the last group) gives nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// RSA signature with SHA-1 (PKCS #1 v1.5) of the data, as raw bytes; nullopt when the PEM does not
// hold an RSA private key (PKCS #1 or PKCS #8).
std::optional<std::string> rsaSha1Sign(std::string_view privateKeyPem, std::string_view data);
// Whether the raw signature is a valid RSA-SHA1 (PKCS #1 v1.5) signature of the data under the public
// key (PEM "PUBLIC KEY" or "RSA PUBLIC KEY"); false when the key cannot be read.
bool rsaSha1Verify(std::string_view publicKeyPem, std::string_view data, std::string_view signature);

struct RsaKeyPair {
  std::string privatePem;  // PKCS #8 "PRIVATE KEY"
  std::string publicPem;   // SubjectPublicKeyInfo "PUBLIC KEY"
};
// A fresh RSA key pair of the given size in bits (public exponent 65537). Throws std::runtime_error
// when the library cannot make one.
RsaKeyPair generateRsaKeyPair(int bits);

// n bytes from the operating system's cryptographic random source. Throws std::runtime_error when it
// fails.
std::string randomBytes(std::size_t n);
// `chars` random upper-case hexadecimal digits.
std::string randomHexUpper(std::size_t chars);

// PBKDF2 with HMAC-SHA-256 (RFC 8018), `length` raw bytes.
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length);

}  // namespace base::crypto
