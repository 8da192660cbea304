/*
 * Tests Settings and the folder helpers by writing settings.json into the fixture's folder and
 * setting variables through its env helper. Because shared() caches a generation, cases that write
 * the file call reload() before reading.
 */
#include "base/settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"

namespace base {
namespace {

namespace fs = std::filesystem;

struct SettingsTest : ::testing::Test {
  testing::TempHome temp{"settings"};
  fs::path home = temp.path();

  void setEnv(const std::string& name, const std::optional<std::string>& value) { temp.env.set(name, value); }
  void writeFile(const std::string& text) { std::ofstream(home / "settings.json") << text; }
};

TEST_F(SettingsTest, EnvironmentNames) {
  EXPECT_EQ(Settings::envName("apiBaseURL"), "QUILLMAX_API_BASE_URL");
  EXPECT_EQ(Settings::envName("signingKey"), "QUILLMAX_SIGNING_KEY");
  EXPECT_EQ(Settings::envName("debugLog"), "QUILLMAX_DEBUG_LOG");
  EXPECT_EQ(Settings::envName("foodBaseURL"), "QUILLMAX_FOOD_BASE_URL");
  EXPECT_EQ(Settings::envName("URLPath"), "QUILLMAX_URL_PATH");
  EXPECT_EQ(Settings::envName("sdk2Key"), "QUILLMAX_SDK2_KEY");
}

TEST_F(SettingsTest, DefaultsPointAtTheSandbox) {
  // Without reload, shared() could return a generation read from an earlier case's folder.
  Settings::reload();
  const Settings& s = Settings::shared();
  EXPECT_EQ(s.apiBaseURL(), "http://127.0.0.1:18640/app/");
  EXPECT_EQ(s.foodBaseURL(), "http://127.0.0.1:18640/");
  // No image root is set, so it is the API URL minus its final "app/".
  EXPECT_EQ(s.imageRoot(), "http://127.0.0.1:18640/");
  EXPECT_FALSE(s.signingKey().has_value());
  EXPECT_FALSE(s.debugLog());
}

TEST_F(SettingsTest, FileThenEnvironment) {
  writeFile(R"({"apiBaseURL": "http://shop.example:8080/app/", "signingKey": "k1", "debugLog": true,
               "pageSize": 20, "blank": ""})");
  Settings::reload();
  {
    const Settings& s = Settings::shared();
    EXPECT_EQ(s.apiBaseURL(), "http://shop.example:8080/app/");
    EXPECT_EQ(s.imageRoot(), "http://shop.example:8080/");  // follows the API server
    EXPECT_EQ(s.signingKey(), "k1");
    EXPECT_TRUE(s.debugLog());
    // The JSON number 20 reads as the text "20", and the empty string in "blank" counts as unset.
    EXPECT_EQ(s.text("pageSize"), "20");
    EXPECT_FALSE(s.text("blank").has_value());
    EXPECT_EQ(s.text("missing", "fallback"), "fallback");
  }
  // No reload here: lookups read the environment on each call, so the same generation sees the new
  // values.
  setEnv("QUILLMAX_SIGNING_KEY", "k2");
  // "off" is no accepted spelling, so the variable turns the file's true into false.
  setEnv("QUILLMAX_DEBUG_LOG", "off");
  // This URL lacks a trailing "/", which apiBaseURL adds; imageRoot follows it.
  setEnv("QUILLMAX_API_BASE_URL", "http://10.0.0.2/app");
  const Settings& s = Settings::shared();
  EXPECT_EQ(s.signingKey(), "k2");
  EXPECT_FALSE(s.debugLog());
  EXPECT_EQ(s.apiBaseURL(), "http://10.0.0.2/app/");
  EXPECT_EQ(s.imageRoot(), "http://10.0.0.2/");
  setEnv("QUILLMAX_IMAGE_ROOT", "http://img.example");
  // An explicit image root wins over the one derived from the API URL.
  EXPECT_EQ(s.imageRoot(), "http://img.example/");
}

TEST_F(SettingsTest, FlagSpellings) {
  const Settings s(nlohmann::json::object());
  for (const char* on : {"1", "true", "TRUE", "yes", "On"}) {
    setEnv("QUILLMAX_X", on);
    EXPECT_TRUE(s.flag("x")) << on;
  }
  for (const char* off : {"0", "false", "no", "maybe"}) {
    setEnv("QUILLMAX_X", off);
    // "maybe" shows that an unknown spelling reads as false rather than failing.
    EXPECT_FALSE(s.flag("x")) << off;
  }
}

TEST_F(SettingsTest, MalformedFileIsReportedOnceWithoutItsValues) {
  writeFile(R"({"signingKey": "top-secret-value", )");
  ::testing::internal::CaptureStderr();
  Settings::reload();
  // Two reloads of the same broken file; the first and last match falling at the same position
  // shows the path was logged once.
  Settings::reload();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("settings.json"), std::string::npos);
  EXPECT_EQ(err.find("top-secret"), std::string::npos);
  EXPECT_EQ(err.find("settings.json"), err.rfind("settings.json"));  // once
  // After a failed parse the settings act as an empty file, so the defaults apply.
  EXPECT_FALSE(Settings::shared().signingKey().has_value());
  EXPECT_EQ(Settings::shared().apiBaseURL(), "http://127.0.0.1:18640/app/");
}

TEST_F(SettingsTest, ANonObjectFileCountsAsEmpty) {
  writeFile("[1, 2]");
  ::testing::internal::CaptureStderr();
  Settings::reload();
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Settings::shared().signingKey().has_value());
}

TEST_F(SettingsTest, DataDirIsPrivate) {
  const fs::path dir = dataDir();
  EXPECT_EQ(dir, home / "data");
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // Only the permission bits are compared: read, write and search for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsTest, HomeFallsBackToTheUsersConfigFolder) {
  // With QUILLMAX_HOME removed, HOME decides the folder.
  setEnv("QUILLMAX_HOME", std::nullopt);
  setEnv("HOME", "/home/someone");
  EXPECT_EQ(homeDir(), fs::path("/home/someone/.config/quillmax"));
}

}  // namespace
}  // namespace base
