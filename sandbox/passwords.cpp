/*
 * Hashes and checks member passwords with salted PBKDF2-HMAC-SHA-256, locks a mobile for a while
 * after repeated wrong logins, and states the password rule. checkLogin derives a hash whether or
 * not the member has one, using a fixed hash of the empty text in its place. LoginThrottle's calls
 * share one map under one mutex.
 */
#include "passwords.h"

#include <openssl/crypto.h>

#include "base/crypto/crypto.h"

namespace sandbox {

namespace {
// Each hash carries its own count, so raising this leaves hashes already stored checkable.
constexpr int kIterations = 120000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
}  // namespace

PasswordHash hashPassword(std::string_view password) {
  PasswordHash h;
  h.salt = base::crypto::randomBytes(kSaltBytes);
  h.iterations = kIterations;
  h.hash = base::crypto::pbkdf2Sha256(password, h.salt, h.iterations, kHashBytes);
  return h;
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
  if (stored.iterations <= 0 || stored.hash.empty()) return false;
  // Derives as many bytes as were stored, then compares them in time that does not depend on where
  // they differ.
  std::string h = base::crypto::pbkdf2Sha256(password, stored.salt, stored.iterations, stored.hash.size());
  return h.size() == stored.hash.size() && CRYPTO_memcmp(h.data(), stored.hash.data(), h.size()) == 0;
}

bool checkLogin(std::string_view password, const std::optional<PasswordHash>& stored) {
  // Built once, on first use; when no member hash was given its result is discarded by the test
  // below.
  static const PasswordHash nobody = hashPassword("");
  bool matches = verifyPassword(password, stored ? *stored : nobody);
  return stored && matches;
}

bool LoginThrottle::locked(const std::string& mobile, double now) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(mobile);
  return it != records_.end() && it->second.lockedUntil > now;
}

void LoginThrottle::failed(const std::string& mobile, double now) {
  std::lock_guard lock(mutex_);
  // Records of mobiles left alone for a whole window are forgotten, so guessing many mobiles does not
  // pile them up.
  if (records_.size() > 10000) {
    // Runs only past 10000 records, and before this failure is added.
    std::erase_if(records_, [&](const auto& r) {
      return r.second.lockedUntil <= now && (r.second.failures.empty() || r.second.failures.back() < now - kWindowSeconds);
    });
  }
  Record& r = records_[mobile];
  r.failures.push_back(now);
  while (!r.failures.empty() && r.failures.front() <= now - kWindowSeconds) r.failures.pop_front();
  // Example: the tenth failure within 900 seconds locks the mobile until now + 900 and empties the
  // list, so counting starts afresh afterwards.
  if (static_cast<int>(r.failures.size()) >= kMaxFailures) {
    r.lockedUntil = now + kLockSeconds;
    r.failures.clear();
  }
}

void LoginThrottle::succeeded(const std::string& mobile) {
  std::lock_guard lock(mutex_);
  records_.erase(mobile);
}

void LoginThrottle::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

std::string passwordProblem(std::string_view password) {
  if (password.size() < 6 || password.size() > 20) return "密码由6-20位字符组成";
  bool letter = false, digit = false, other = false;
  for (unsigned char c : password) {
    // Space, control bytes and every byte of a non-ASCII character are refused here.
    if (c < 0x21 || c > 0x7e) return "密码只能包含字母、数字或半角字符";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letter = true;
    else if (c >= '0' && c <= '9') digit = true;
    else other = true;
  }
  // The flags add as 0 or 1: "abcdefgh" scores 1 and is refused, "a-b_c." scores 2 and passes.
  if (letter + digit + other < 2) return "密码须包含字母、数字或半角字符中的至少两种";
  return {};
}

}  // namespace sandbox
