/*
 * Keeps one JSON object of stored values, read from its file once at construction and rewritten
 * whole after every change, beside an in-memory object of registered defaults that answers only
 * for keys with no stored value. Typed getters all go through value() and then convert, mostly via
 * numberOf, which integer, number and boolean build on. The typed setters end in setValue or
 * remove, where a null value means removal, and every stored change ends in save(). A process-wide
 * instance is made lazily by standard() and can be dropped so the next call reads the file again.
 */
#include "base/user_defaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "base/fields.h"
#include "base/log.h"
#include "base/settings.h"

namespace base {

namespace fs = std::filesystem;

namespace {

// A function-local static, so the instance is built on first use; returning a reference to the
// pointer lets resetStandard clear it.
std::unique_ptr<UserDefaults>& standardSlot() {
  static std::unique_ptr<UserDefaults> instance;
  return instance;
}

// Texts read as numbers the way the platform's store reads them: the whole text must be a number.
std::optional<double> numberOf(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // The whole text must be consumed and strtod must report no range error, so "2.75" gives 2.75
    // while "abc", "2x" or out-of-range text give no number.
    const double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() + s.size() && errno == 0 && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  auto& slot = standardSlot();
  // Built from dataDir() as it is at this first call; after resetStandard the next call looks it
  // up again.
  if (!slot) slot = std::make_unique<UserDefaults>(dataDir() / "user-defaults.json");
  return *slot;
}

void UserDefaults::resetStandard() { standardSlot().reset(); }

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  // A missing or unopenable file leaves values_ as an empty object.
  if (!in) return;
  // With exceptions off, malformed text yields a non-object value, and so does valid JSON that is
  // not an object; both fall to the else branch.
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    values_ = std::move(parsed);
  } else {
    // Starts afresh; the broken file is replaced on the next write.
    logLine("Ignoring the unreadable user defaults in " + file_.string());
  }
}

nlohmann::json UserDefaults::value(const std::string& key) const {
  // Stored values win over registered defaults; null means neither holds the key, since setValue
  // never stores null.
  if (auto it = values_.find(key); it != values_.end()) return *it;
  if (auto it = defaults_.find(key); it != defaults_.end()) return *it;
  return nullptr;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
  return formText(value(key));
}

void UserDefaults::setString(const std::string& key, const std::optional<std::string>& value) {
  if (value) setValue(key, *value);
  else remove(key);
}

long long UserDefaults::integer(const std::string& key) const {
  auto d = numberOf(value(key));
  // Magnitudes from 9.2e18 upward answer 0 so the cast stays within long long's range; the cast
  // truncates toward zero, so "2.75" reads 2 and -2.5 reads -2.
  if (!d || std::fabs(*d) >= 9.2e18) return 0;
  return static_cast<long long>(*d);
}

void UserDefaults::setInteger(const std::string& key, long long value) { setValue(key, value); }

double UserDefaults::number(const std::string& key) const { return numberOf(value(key)).value_or(0.0); }

void UserDefaults::setNumber(const std::string& key, double value) {
  // NaN and infinities become null, which setValue turns into removing the key.
  setValue(key, std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr));
}

bool UserDefaults::boolean(const std::string& key) const {
  const nlohmann::json v = value(key);
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Only these four spellings are words for true; other text counts only if it parses as a
    // nonzero number, so "42" is true while "abc" or "no" are false.
    if (s == "YES" || s == "yes" || s == "true" || s == "TRUE") return true;
  }
  return numberOf(v).value_or(0.0) != 0.0;
}

void UserDefaults::setBool(const std::string& key, bool value) { setValue(key, value); }

void UserDefaults::setValue(const std::string& key, nlohmann::json value) {
  if (value.is_null()) {
    remove(key);
    return;
  }
  // Each change rewrites the whole file straight away.
  values_[key] = std::move(value);
  save();
}

void UserDefaults::remove(const std::string& key) {
  // erase returns the count removed, so removing an absent key writes nothing.
  if (values_.erase(key)) save();
}

void UserDefaults::registerDefaults(const nlohmann::json& defaults) {
  // Top-level keys merge over earlier registrations; save dumps only values_, so defaults last
  // only as long as this instance.
  if (defaults.is_object()) defaults_.update(defaults);
}

// Written whole to a private temporary file and renamed over the old one, so a crash mid-write
// leaves the previous values rather than half a file.
void UserDefaults::save() const {
  std::error_code ec;
  // A failure to create the folder is not reported here; it shows up as the open below failing.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  // Invalid UTF-8 in a string is replaced instead of throwing, so dumping cannot abort the write.
  const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // The process id keeps two processes writing the same file from sharing one temporary.
  const fs::path tmp = file_.string() + ".tmp" + std::to_string(getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    // Short writes continue from where they stopped and an interrupted call retries; a zero or
    // negative result ends the loop as a failure.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0) {
    // Flushed to disk before the rename, so the file that takes the old one's place already holds
    // the full text.
    if (::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
  }
  // Skipped after any failure, so the old file stays in place.
  if (ok) ok = ::rename(tmp.c_str(), file_.c_str()) == 0;
  if (!ok) {
    logLine("Cannot write the user defaults to " + file_.string() + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
  }
}

}  // namespace base
