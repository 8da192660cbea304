#include "food/food_order_note.h"

#include <gtest/gtest.h>

namespace food {
namespace {

std::shared_ptr<model::FoodGoods> dish(const char* shopId, const char* shopName, const char* name, double price,
                                       int num) {
  auto d = std::make_shared<model::FoodGoods>();
  d->shopId = shopId;
  d->shopName = shopName;
  d->name = name;
  d->price = price;
  d->num = num;
  return d;
}

TEST(FoodOrderNote, GroupsByShopInFirstAppearanceOrderWithSubtotals) {
  model::Models<model::FoodGoods> dishes = {dish("9", "甲店", "B", 12.5, 2), dish("3", "乙店", "X", 8, 1),
                                            dish("9", "甲店", "C", 3, 1)};
  EXPECT_EQ(foodOrderNote(dishes, ""),
            "甲店: B * 12.50元/份 * 2份 , C * 3.00元/份 * 1份  合计：28.00元\n\n"
            "乙店: X * 8.00元/份 * 1份  合计：8.00元\n\n");
}

TEST(FoodOrderNote, MemberNoteIsAppendedWhenNotEmptyBlanksIncluded) {
  model::Models<model::FoodGoods> one = {dish("1", "店", "面", 12.5, 3)};
  EXPECT_EQ(foodOrderNote(one, "  "), "店: 面 * 12.50元/份 * 3份  合计：37.50元\n\n\n备注：  ");
  EXPECT_EQ(foodOrderNote({}, ""), "");
  EXPECT_EQ(foodOrderNote({}, "少辣"), "\n备注：少辣");
}

TEST(FoodOrderNote, TotalIsASumOfCents) {
  model::Models<model::FoodGoods> dishes = {dish("1", "a", "x", 12.5, 2), dish("1", "a", "y", 8, 1)};
  EXPECT_EQ(foodTotal(dishes), 3300);
  EXPECT_EQ(foodTotal({}), 0);
  // Single precision made 444 portions at 338.90 come to 150471.59.
  EXPECT_EQ(foodTotal({dish("1", "a", "x", 338.9, 444)}), 15047160);
  EXPECT_EQ(foodOrderNote({dish("1", "a", "x", 338.9, 444)}, ""), "a: x * 338.90元/份 * 444份  合计：150471.60元\n\n");
  // A dish without an amount leaves none: nothing is shown, sent or paid for it.
  EXPECT_EQ(foodTotal({dish("1", "a", "x", 1e300, 1), dish("1", "a", "y", 8, 1)}), std::nullopt);
  EXPECT_EQ(characterCount("张三"), 2u);
}

}  // namespace
}  // namespace food

#include "base/testing/temp_home.h"
#include "shop/order_roads.h"
#include "model/store.h"

namespace food {
namespace {

TEST(FoodCartRows, ADeletedRowStaysDeletedAndItsIdIsNeverGivenAgain) {
  base::testing::TempHome home{"food-rows"};
  model::Store::resetShared();
  model::Store& store = model::Store::shared();
  auto first = dish("1", "店", "甲", 1, 1);
  auto last = dish("1", "店", "乙", 2, 1);
  ASSERT_TRUE(store.save(*first));
  ASSERT_TRUE(store.save(*last));
  std::int64_t lastId = last->rowid;
  shop::deleteFoodCartRows({last});
  EXPECT_EQ(last->rowid, 0);
  // A new row does not take the deleted one's id, and the old object reaches nothing.
  auto next = dish("1", "店", "丙", 3, 1);
  ASSERT_TRUE(store.save(*next));
  EXPECT_GT(next->rowid, lastId);
  shop::deleteFoodCartRows({last});
  EXPECT_EQ(store.query<model::FoodGoods>().size(), 2u);
  last->rowid = lastId;  // even an object that kept its old id
  EXPECT_FALSE(store.remove(*last));
  EXPECT_EQ(store.query<model::FoodGoods>().size(), 2u);
  model::Store::resetShared();
}

}  // namespace
}  // namespace food
