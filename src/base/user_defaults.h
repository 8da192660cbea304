#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace base {

// Small typed values kept between launches: a JSON file in the data folder, written through on every
// change. Main thread only. Registered defaults answer for keys that hold no value.
class UserDefaults {
 public:
  // The file dataDir()/user-defaults.json.
  static UserDefaults& standard();
  // Forgets the standard instance, so the next standard() reads dataDir() again (tests).
  static void resetStandard();

  explicit UserDefaults(std::filesystem::path file);

  std::optional<std::string> string(const std::string& key) const;  // a number reads as its text
  void setString(const std::string& key, const std::optional<std::string>& value);  // nullopt removes
  long long integer(const std::string& key) const;  // 0 when unset or not a number
  void setInteger(const std::string& key, long long value);
  double number(const std::string& key) const;
  void setNumber(const std::string& key, double value);
  bool boolean(const std::string& key) const;
  void setBool(const std::string& key, bool value);
  nlohmann::json value(const std::string& key) const;  // null when unset
  void setValue(const std::string& key, nlohmann::json value);
  void remove(const std::string& key);
  void registerDefaults(const nlohmann::json& defaults);

 private:
  void save() const;
  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  nlohmann::json defaults_ = nlohmann::json::object();
};

}  // namespace base
