#include "model/models.h"

#include <gtest/gtest.h>

#include "base/run_loop.h"

namespace model {
namespace {

// Flash-sale texts on a device whose wall clock is eight hours ahead of GMT: server times are that
// wall clock, so a zone slip would move every answer by eight hours.
class FlashSaleText : public ::testing::Test {
 protected:
  // 2024-05-01 14:30:00 GMT, so 22:30 on the device's wall clock.
  static constexpr double kNow = 1714573800;

  void SetUp() override {
    clock_ = std::make_shared<base::ManualClock>(kNow, "Asia/Shanghai");
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock_));
  }
  void TearDown() override { base::RunLoop::setMain(nullptr); }

  // The server's text for the device's wall clock `seconds` from now.
  static std::string wallClock(double seconds) {
    return base::DateFormatter("yyyy-MM-dd HH:mm:ss", base::TimeZone::gmt()).format(kNow + 8 * 3600 + seconds);
  }

  static std::string text(std::optional<std::string> begin, std::optional<std::string> end, int left) {
    GoodsThumb goods;
    goods.begintime = std::move(begin);
    goods.endtime = std::move(end);
    goods.g_num = left;
    return goods.strWithTimeShow();
  }

  std::shared_ptr<base::ManualClock> clock_;
};

TEST_F(FlashSaleText, CountsWholeDaysBeforeTheStart) {
  const double hour = 3600;
  struct Case {
    double beginsIn;
    std::string expected;
  };
  const Case cases[] = {
      {2 * hour, "00:30开抢"},  // on the next calendar day, but under 24 hours away
      {23 * hour, "21:30开抢"},
      {30 * hour, "明天04:30开抢"},
      {50 * hour, "后天00:30开抢"},
      {80 * hour, "3天后开抢"},
      {24 * 10 * hour, "10天后开抢"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(text(wallClock(c.beginsIn), wallClock(c.beginsIn + 2 * hour), 5), c.expected);
  }
}

TEST_F(FlashSaleText, RunsUntilTheEndThenEnds) {
  const std::string started = wallClock(-3600);
  EXPECT_EQ(text(started, wallClock(60), 1), "马上抢");
  EXPECT_EQ(text(started, wallClock(60), 0), "已抢光");
  EXPECT_EQ(text(started, wallClock(0), 3), "马上抢");  // the last second still runs
  EXPECT_EQ(text(started, wallClock(0), 0), "已抢光");
  EXPECT_EQ(text(started, wallClock(-1), 3), "已结束");
  EXPECT_EQ(text(wallClock(0), wallClock(60), 3), "马上抢");  // starting now has started
}

TEST_F(FlashSaleText, UnreadableTimesCountAsLongAgo) {
  EXPECT_EQ(text("", "", 3), "已结束");
  EXPECT_EQ(text(std::nullopt, std::nullopt, 3), "已结束");
  EXPECT_EQ(text("2099-01-01 10:00", wallClock(60), 3), "马上抢");  // no seconds: not a start time
  EXPECT_EQ(text(wallClock(-60), "soon", 3), "已结束");
}

TEST_F(FlashSaleText, SameDayFollowsTheDeviceCalendar) {
  // 22:30 and 23:59 on the device share a day; 00:10 the next morning does not.
  EXPECT_TRUE(GoodsThumb::isSameDay(kNow, kNow + 89 * 60));
  EXPECT_FALSE(GoodsThumb::isSameDay(kNow, kNow + 100 * 60));
}

}  // namespace
}  // namespace model
