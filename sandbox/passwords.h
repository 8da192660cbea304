#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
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
// The login's check: against the member's hash, or, for a mobile that is not registered, against a
// hash of nothing, so the answer takes as long either way and does not tell which mobiles exist.
bool checkLogin(std::string_view password, const std::optional<PasswordHash>& stored);

// Wrong passwords per mobile: after kMaxFailures within kWindowSeconds the mobile is refused for
// kLockSeconds, whatever password comes. Kept in memory; safe from any thread.
class LoginThrottle {
 public:
  static constexpr int kMaxFailures = 10;
  static constexpr double kWindowSeconds = 15 * 60;
  static constexpr double kLockSeconds = 15 * 60;

  bool locked(const std::string& mobile, double now);
  void failed(const std::string& mobile, double now);
  void succeeded(const std::string& mobile);
  void clear();

 private:
  struct Record {
    std::deque<double> failures;
    double lockedUntil = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Record> records_;
};

// The rule the password step shows the member: 6 to 20 characters of at least two kinds among
// letters, digits and other half-width characters. An empty text when the password keeps it,
// otherwise the refusal's text.
std::string passwordProblem(std::string_view password);

}  // namespace sandbox
