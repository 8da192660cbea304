#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace base {

// The port the sandbox listens on by default, and so the port of the default server URLs.
inline constexpr int kSandboxDefaultPort = 18640;

// $QUILLMAX_HOME, or ~/.config/quillmax when it is unset.
std::filesystem::path homeDir();
// homeDir()/data, created (mode 0700) on first use.
std::filesystem::path dataDir();

// $QUILLMAX_HOME/settings.json, each key overridable by the environment variable QUILLMAX_ followed by
// the key in upper snake case ("apiBaseURL" -> QUILLMAX_API_BASE_URL, "signingKey" -> QUILLMAX_SIGNING_KEY).
class Settings {
 public:
  static const Settings& shared();
  // Reads the file and the environment again (tests change QUILLMAX_HOME between cases).
  static void reload();

  explicit Settings(nlohmann::json file);

  // The environment first, then the file; numbers and booleans read as their text, and an empty value
  // counts as unset.
  std::optional<std::string> text(const std::string& key) const;
  std::string text(const std::string& key, const std::string& fallback) const;
  bool flag(const std::string& key) const;  // true for true, 1, "1", "true", "yes", "on"

  // The URLs always end in "/" (added when the setting lacks it).
  std::string apiBaseURL() const;   // main server, ends in "app/"; default http://127.0.0.1:18640/app/
  std::string foodBaseURL() const;  // second server root, ends in "/"; default http://127.0.0.1:18640/
  std::string imageRoot() const;    // default: apiBaseURL() without its trailing "app/"
  std::optional<std::string> signingKey() const;
  bool debugLog() const;

  static std::string envName(const std::string& key);

 private:
  nlohmann::json file_;
};

}  // namespace base
