/*
 * Exercises UserDefaults against a real file in a temporary folder made per process and per test,
 * emptied before and removed after each test. Most checks reopen the file with a fresh instance,
 * so they see only what save() wrote. fileText reads the raw JSON to check what was or was not
 * written.
 */
#include "base/user_defaults.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"

namespace base {
namespace {

namespace fs = std::filesystem;

struct UserDefaultsTest : ::testing::Test {
  // The process id and test name keep concurrent runs and separate tests from sharing a folder.
  fs::path dir = fs::temp_directory_path() / ("quill-defaults-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "user-defaults.json";

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string fileText() const {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
  {
    UserDefaults d(file);
    d.setString("keyapiBaseURL", "http://127.0.0.1:18640/app/");
    d.setInteger("keytablePageRow", 30);
    d.setNumber("keyUserLost", 2.5);
    d.setBool("flag", true);
    d.setValue("keySearchHistory", nlohmann::json::array({"面", "粥"}));
  }
  // The first instance is gone; this one sees only the file, since every setter wrote through.
  UserDefaults d(file);
  EXPECT_EQ(d.string("keyapiBaseURL"), "http://127.0.0.1:18640/app/");
  EXPECT_EQ(d.integer("keytablePageRow"), 30);
  EXPECT_DOUBLE_EQ(d.number("keyUserLost"), 2.5);
  EXPECT_TRUE(d.boolean("flag"));
  EXPECT_EQ(d.value("keySearchHistory"), nlohmann::json::array({"面", "粥"}));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The temporary is created with mode 0600 and renamed into place, so the file keeps that mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Exactly one entry: the temporary was renamed, not left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(UserDefaultsTest, TypedReadsConvertLikeThePlatformStore) {
  UserDefaults d(file);
  d.setString("n", "42");
  d.setString("f", "2.75");
  d.setString("word", "abc");
  d.setInteger("i", 7);
  d.setString("yes", "YES");
  EXPECT_EQ(d.integer("n"), 42);
  EXPECT_DOUBLE_EQ(d.number("f"), 2.75);
  // 2.75 truncates to 2.
  EXPECT_EQ(d.integer("f"), 2);
  EXPECT_EQ(d.integer("word"), 0);
  EXPECT_EQ(d.string("i"), "7");  // a number reads as its text
  EXPECT_TRUE(d.boolean("yes"));
  // A numeric string reads true when it is nonzero.
  EXPECT_TRUE(d.boolean("n"));
  EXPECT_FALSE(d.boolean("word"));
  EXPECT_FALSE(d.string("missing").has_value());
  EXPECT_EQ(d.integer("missing"), 0);
  EXPECT_TRUE(d.value("missing").is_null());
}

TEST_F(UserDefaultsTest, RemovingAndNulls) {
  UserDefaults d(file);
  d.setString("a", "1");
  d.setString("a", std::nullopt);
  EXPECT_FALSE(d.string("a").has_value());
  d.setString("b", "1");
  // A null value removes the key instead of storing null.
  d.setValue("b", nullptr);
  EXPECT_FALSE(d.string("b").has_value());
  d.setString("c", "1");
  d.remove("c");
  // A fresh instance confirms the removal reached the file.
  EXPECT_EQ(UserDefaults(file).value("c"), nullptr);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyUnsetKeysAndAreNotStored) {
  UserDefaults d(file);
  d.registerDefaults({{"keytablePageRow", 20}, {"Key_DeviceID", "pvnk744"}});
  EXPECT_EQ(d.integer("keytablePageRow"), 20);
  d.setInteger("keytablePageRow", 10);
  EXPECT_EQ(d.integer("keytablePageRow"), 10);
  d.remove("keytablePageRow");
  // Once the stored value is gone, the registered default answers again.
  EXPECT_EQ(d.integer("keytablePageRow"), 20);
  d.setString("other", "x");
  // The write for "other" dumped only stored values, none of the defaults.
  EXPECT_EQ(fileText().find("pvnk744"), std::string::npos);
  EXPECT_FALSE(UserDefaults(file).string("Key_DeviceID").has_value());
}

TEST_F(UserDefaultsTest, CorruptFileCountsAsEmptyAndIsReplaced) {
  // A truncated object, which is not valid JSON.
  std::ofstream(file) << "{\"keyapiBaseURL\": ";
  ::testing::internal::CaptureStderr();
  // Stderr is captured around construction so whatever is printed about the broken file stays out
  // of the test output.
  UserDefaults d(file);
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(d.string("keyapiBaseURL").has_value());
  d.setString("k", "v");
  // The whole file is now exactly the new object; nothing of the broken text remains.
  EXPECT_EQ(nlohmann::json::parse(fileText()), nlohmann::json({{"k", "v"}}));
}

TEST_F(UserDefaultsTest, StandardLivesInTheDataFolder) {
  testing::TempHome home("defaults");
  UserDefaults::standard().setString("k", "v");
  EXPECT_TRUE(fs::exists(home.path() / "data" / "user-defaults.json"));
  // Dropping the instance makes the next standard() read the file again, so the value must have
  // reached the disk.
  UserDefaults::resetStandard();
  EXPECT_EQ(UserDefaults::standard().string("k"), "v");
}

}  // namespace
}  // namespace base
