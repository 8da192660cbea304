#pragma once

#include <string>
#include <string_view>

namespace sandbox {

// Passwords are kept only as salted PBKDF2-HMAC-SHA-256 hashes.
struct PasswordHash {
  std::string salt;  // raw bytes
  std::string hash;  // raw bytes
  int iterations = 0;
};

PasswordHash hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, const PasswordHash& stored);

// The rule the password step shows the member: 6 to 20 characters of at least two kinds among
// letters, digits and other half-width characters. An empty text when the password keeps it,
// otherwise the refusal's text.
std::string passwordProblem(std::string_view password);

}  // namespace sandbox
