#include "model/user.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "model/mapping.h"
#include "model/store.h"
#include "model/stored.h"

namespace model {
namespace {

// A clean device: QUILLMAX_HOME in a fresh folder and the shared store reopened there.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-user-XXXXXX").string();
    home_ = ::mkdtemp(pattern.data());
    ::setenv("QUILLMAX_HOME", home_.c_str(), 1);
    Store::resetShared();
  }
  void TearDown() override {
    Store::resetShared();
    ::unsetenv("QUILLMAX_HOME");
    std::filesystem::remove_all(home_);
  }

  static std::shared_ptr<User> reply(const nlohmann::json& member) { return objectFromJSON<User>(member); }
  static Store& store() { return Store::shared(); }

  std::filesystem::path home_;
};

TEST_F(UserTest, NobodyIsSignedInOnAnEmptyDeviceAndTheTableIsAskedEachTime) {
  EXPECT_EQ(User::currentUser(), nullptr);
  // A row written behind the cache's back is found by the next call: an empty answer is not kept.
  User row;
  row.iD = "9";
  ASSERT_TRUE(store().insert(row));
  auto user = User::currentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->iD, "9");
  EXPECT_EQ(User::currentUser(), user);  // one shared object
}

TEST_F(UserTest, UpdateMergesIntoTheSharedMemberAndKeepsOneRow) {
  User::updateUserInfo(reply({{"id", 9}, {"name", "李雷"}, {"head_img", "a.jpg"}, {"integral", "10"}}));
  auto held = User::currentUser();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->iD, "9");

  // A partial reload: empty and missing fields keep what was stored.
  User::updateUserInfo(reply({{"id", "9"}, {"integral", "25"}, {"name", ""}, {"head_img", nullptr}}));
  EXPECT_EQ(User::currentUser(), held);  // changed in place
  EXPECT_EQ(held->integral, "25");
  EXPECT_EQ(held->name, "李雷");
  EXPECT_EQ(held->head_img, "a.jpg");

  // A reply without an id merges into the stored member.
  User::updateUserInfo(reply({{"gender", "男"}}));
  EXPECT_EQ(held->gender, "男");
  EXPECT_EQ(held->iD, "9");

  auto rows = store().query<User>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(toJSON(*rows[0]), toJSON(*held));
}

TEST_F(UserTest, AnotherMemberStartsFromEmptyFields) {
  User::updateUserInfo(reply({{"id", "9"}, {"name", "李雷"}, {"head_img", "a.jpg"}}));
  User::updateUserInfo(reply({{"id", "10"}, {"name", "韩梅梅"}}));
  auto user = User::currentUser();
  EXPECT_EQ(user->iD, "10");
  EXPECT_EQ(user->name, "韩梅梅");
  EXPECT_EQ(user->head_img, std::nullopt);
  EXPECT_EQ(store().query<User>().size(), 1u);
}

TEST_F(UserTest, AnUpdateWithoutAnyMemberIdChangesNothing) {
  User::updateUserInfo(nullptr);
  User::updateUserInfo(reply({{"name", "无名"}}));
  User::updateUserInfo(reply(nlohmann::json::object()));
  EXPECT_EQ(User::currentUser(), nullptr);
  EXPECT_TRUE(store().query<User>().empty());

  User::updateUserInfo(reply({{"id", "9"}, {"name", "李雷"}}));
  User::updateUserInfo(nullptr);  // the stored member stays as it was
  EXPECT_EQ(User::currentUser()->name, "李雷");
  EXPECT_EQ(store().query<User>().size(), 1u);
}

TEST_F(UserTest, TheMemberSurvivesARestartAndLogoutKeepsTheFoodCart) {
  User::updateUserInfo(reply({{"id", "9"}, {"mobile", "13800000000"}}));
  FoodGoods line;
  line.memberId = "9";
  line.goods_id = "1";
  ASSERT_TRUE(store().save(line));

  Store::resetShared();  // as at the next launch
  auto user = User::currentUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->mobile, "13800000000");

  User::logout();
  EXPECT_EQ(User::currentUser(), nullptr);
  EXPECT_TRUE(store().query<User>().empty());
  EXPECT_EQ(store().query<FoodGoods>().size(), 1u);
}

}  // namespace
}  // namespace model
