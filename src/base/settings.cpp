/*
 * Finds the per-user folder and reads settings from settings.json and the environment. shared()
 * publishes the current Settings through an atomic pointer behind a double-checked lock. reload()
 * reads the file again into a new generation. Each generation is kept for the life of the process,
 * so references taken earlier stay valid.
 */
#include "base/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/fields.h"
#include "base/log.h"

namespace base {

namespace fs = std::filesystem;

fs::path homeDir() {
  if (const char* home = std::getenv("QUILLMAX_HOME"); home && *home) return fs::path(home);
  const char* user = std::getenv("HOME");
  // An empty or unset HOME falls back to the password database, then to the working directory.
  std::string base = user && *user ? user : "";
  if (base.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
  }
  if (base.empty()) base = ".";
  return fs::path(base) / ".config" / "quillmax";
}

fs::path dataDir() {
  fs::path dir = homeDir() / "data";
  std::error_code ec;
  // The mode is set only when the folder is made here, and replace leaves exactly 0700; a folder
  // that already exists keeps its mode.
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      logLine("Cannot create the data folder " + dir.string() + ": " + ec.message());
    } else {
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
  }
  return dir;
}

namespace {

std::string withTrailingSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

// Reads settings.json. What is wrong with the file is said once per path, never with its contents:
// the file holds secrets, and a parser's message quotes what it read.
nlohmann::json readSettingsFile() {
  const fs::path path = homeDir() / "settings.json";
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file is an empty object, with nothing logged.
  if (!in) return nlohmann::json::object();
  static std::mutex reportedMutex;
  static std::set<std::string> reported;
  auto report = [&](const std::string& what) {
    std::lock_guard lock(reportedMutex);
    // insert returns true only for a new path, so each path is logged at most once per process,
    // however many reloads fail.
    if (reported.insert(path.string()).second) logLine("Ignoring " + path.string() + ": " + what);
  };
  // With exceptions off, a parse error yields a discarded value instead of throwing.
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    report("it is not valid JSON");
    return nlohmann::json::object();
  }
  if (!parsed.is_object()) {
    report("it does not hold a JSON object");
    return nlohmann::json::object();
  }
  return parsed;
}

std::mutex g_settingsMutex;
std::atomic<const Settings*> g_current{nullptr};
// Every loaded generation stays alive: a reference from shared() must outlive a reload() in a test.
std::vector<std::unique_ptr<const Settings>>& generations() {
  // Allocated and never freed, so the generations also outlive static destruction.
  static auto* all = new std::vector<std::unique_ptr<const Settings>>();
  return *all;
}

const Settings* load() {
  generations().push_back(std::make_unique<const Settings>(readSettingsFile()));
  const Settings* made = generations().back().get();
  // Release pairs with the acquire in shared(): a reader that sees the pointer also sees the fully
  // built Settings.
  g_current.store(made, std::memory_order_release);
  return made;
}

}  // namespace

const Settings& Settings::shared() {
  if (const Settings* s = g_current.load(std::memory_order_acquire)) return *s;
  std::lock_guard lock(g_settingsMutex);
  // Checked again under the lock, so two threads that race on first use load only one generation.
  if (const Settings* s = g_current.load(std::memory_order_acquire)) return *s;
  return *load();
}

void Settings::reload() {
  std::lock_guard lock(g_settingsMutex);
  load();
}

// Anything but an object, null included, becomes an empty object, so text() always searches an
// object.
Settings::Settings(nlohmann::json file) : file_(file.is_object() ? std::move(file) : nlohmann::json::object()) {}

std::string Settings::envName(const std::string& key) {
  std::string out = "QUILLMAX_";
  for (size_t i = 0; i < key.size(); ++i) {
    const auto ch = static_cast<unsigned char>(key[i]);
    // An underscore goes before a capital that follows a lowercase letter or a digit, or that ends
    // a run of capitals followed by lowercase; "sdk2Key" gives SDK2_KEY.
    if (std::isupper(ch) && i > 0) {
      const auto prev = static_cast<unsigned char>(key[i - 1]);
      const bool nextLower = i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1]));
      // "apiBaseURL" -> API_BASE_URL, "URLPath" -> URL_PATH
      if (std::islower(prev) || std::isdigit(prev) || (std::isupper(prev) && nextLower)) out += '_';
    }
    out += std::isalnum(ch) ? static_cast<char>(std::toupper(ch)) : '_';
  }
  return out;
}

std::optional<std::string> Settings::text(const std::string& key) const {
  // The variable is read on each call, so a changed environment takes effect without reload(); an
  // empty variable falls through to the file.
  if (const char* env = std::getenv(envName(key).c_str()); env && *env) return std::string(env);
  auto it = file_.find(key);
  if (it == file_.end()) return std::nullopt;
  auto value = formText(*it);
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
  return text(key).value_or(fallback);
}

bool Settings::flag(const std::string& key) const {
  auto value = text(key);  // a JSON true reads as "1"
  if (!value) return false;
  std::string lower = *value;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower == "1" || lower == "true" || lower == "yes" || lower == "on";
}

std::string Settings::apiBaseURL() const {
  return withTrailingSlash(text("apiBaseURL", "http://127.0.0.1:" + std::to_string(kSandboxDefaultPort) + "/app/"));
}

std::string Settings::foodBaseURL() const {
  return withTrailingSlash(text("foodBaseURL", "http://127.0.0.1:" + std::to_string(kSandboxDefaultPort) + "/"));
}

std::string Settings::imageRoot() const {
  if (auto root = text("imageRoot")) return withTrailingSlash(*root);
  std::string api = apiBaseURL();
  constexpr std::string_view kApp = "app/";
  if (api.size() > kApp.size() && api.compare(api.size() - kApp.size(), kApp.size(), kApp) == 0 &&
      api[api.size() - kApp.size() - 1] == '/')
    api.resize(api.size() - kApp.size());
  return api;
}

std::optional<std::string> Settings::signingKey() const { return text("signingKey"); }

bool Settings::debugLog() const { return flag("debugLog"); }

}  // namespace base
