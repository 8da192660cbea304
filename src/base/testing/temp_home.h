#pragma once

// Test support: a clean device for one test. Header only; include it from tests alone.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/user_defaults.h"

namespace base::testing {

// Sets or clears environment variables and puts the old values back when it goes.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { restore(); }
  void restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
    saved_.clear();
  }
  // nullopt clears the variable.
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh $QUILLMAX_HOME in the temporary folder with no settings file and no QUILLMAX_* setting in
// the environment (QUILLMAX_SOURCE_DIR stays); settings and the standard user defaults are read from it. All is undone, and the
// folder removed, when it goes.
class TempHome {
 public:
  explicit TempHome(const std::string& tag = "test") {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("quill-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    env.set("QUILLMAX_HOME", path_.string());
    std::vector<std::string> overrides;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry(*e);
      const std::string name(entry.substr(0, entry.find('=')));
      if (name.rfind("QUILLMAX_", 0) == 0 && name != "QUILLMAX_HOME" && name != "QUILLMAX_SOURCE_DIR")
        overrides.push_back(name);
    }
    for (const auto& name : overrides) env.set(name, std::nullopt);
    Settings::reload();
    UserDefaults::resetStandard();
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  ~TempHome() {
    UserDefaults::resetStandard();
    env.restore();
    Settings::reload();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  const std::filesystem::path& path() const { return path_; }
  // Sets a setting through its environment variable and reads the settings again.
  void setSetting(const std::string& key, const std::string& value) {
    env.set(Settings::envName(key), value);
    Settings::reload();
  }

  ScopedEnv env;

 private:
  std::filesystem::path path_;
};

}  // namespace base::testing
