#include "ui/simplex.h"

#include <gtest/gtest.h>

namespace ui::detail {
namespace {

constexpr double kRequired = -1;

TEST(Simplex, AContradictionIsLeftOutAndTheRestStillHold) {
  Simplex s;
  s.reset(2);  // x, y
  ASSERT_TRUE(s.add({{0, 1}}, -10, Relation::GreaterThanOrEqual, kRequired));  // x >= 10
  ASSERT_TRUE(s.add({{0, 1}}, -20, Relation::Equal, 1));                       // x == 20, preferred
  EXPECT_DOUBLE_EQ(s.value(0), 20);

  // Both contradict x >= 10: one as an inequality (found by the search for a feasible point), one
  // as an equality.
  EXPECT_FALSE(s.add({{0, 1}}, -5, Relation::LessThanOrEqual, kRequired));
  EXPECT_DOUBLE_EQ(s.value(0), 20) << "the preference is still met";
  EXPECT_FALSE(s.add({{0, 1}}, -5, Relation::Equal, kRequired));
  EXPECT_DOUBLE_EQ(s.value(0), 20);

  // What comes after is solved against what was kept.
  ASSERT_TRUE(s.add({{1, 1}, {0, -1}}, -5, Relation::Equal, kRequired));  // y == x + 5
  ASSERT_TRUE(s.add({{0, 1}}, -12, Relation::LessThanOrEqual, kRequired));  // x <= 12
  EXPECT_DOUBLE_EQ(s.value(0), 12);
  EXPECT_DOUBLE_EQ(s.value(1), 17);
}

}  // namespace
}  // namespace ui::detail
