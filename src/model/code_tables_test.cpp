/*
 * Tests the code tables against a temporary home and a manual clock: URLs on the API base and on
 * folder bases, the name tables, the type sets and the server date helpers.
 * LinksFallBackToTheSettingWhileTheDefaultIsUnset expects no user default, so each test relies on
 * starting from its own home.
 */
#include "model/code_tables.h"

#include <gtest/gtest.h>

#include "base/run_loop.h"
#include "base/testing/temp_home.h"
#include "model/foundation.h"

namespace {

using namespace AFDataDefine_Additions;

struct CodesDevice : ::testing::Test {
  base::testing::TempHome home{"codes"};
  // The clock starts at 1700000000 with the device zone Asia/Shanghai; the date test moves both.
  std::shared_ptr<base::ManualClock> clock = std::make_shared<base::ManualClock>(1700000000, "Asia/Shanghai");
  // The manual clock is installed as the main run loop's clock, which the date test relies on for
  // base::now and the device zone. The destructor removes it so later tests do not inherit it.
  CodesDevice() { base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock)); }
  ~CodesDevice() override { base::RunLoop::setMain(nullptr); }
};

TEST_F(CodesDevice, LinksOnTheAPIBase) {
  NSUserDefaults_Additons::setApiBaseURL("http://10.1.2.3:8080/app/");
  EXPECT_EQ(linkUrl("upload/ad/1.png"), "http://10.1.2.3:8080/app//upload/ad/1.png");
  // A full URL skips the base, and only its space is escaped.
  EXPECT_EQ(linkUrl("https://cdn.example/a b.png"), "https://cdn.example/a%20b.png");
  EXPECT_EQ(linkUrl("http://cdn.example/x.png"), "http://cdn.example/x.png");
  // Each of the three UTF-8 bytes of "菜" becomes a %XX escape, while "/" stays.
  EXPECT_EQ(linkUrl("菜/1.png"), "http://10.1.2.3:8080/app//%E8%8F%9C/1.png");
  EXPECT_EQ(linkUrl(std::nullopt), "");
  EXPECT_EQ(linkUrl(""), "");
  // imageurl is linkUrl on the API base, with the same double slash.
  EXPECT_EQ(APIObject_Additions::imageurl("p.jpg"), "http://10.1.2.3:8080/app//p.jpg");
}

TEST_F(CodesDevice, LinksFallBackToTheSettingWhileTheDefaultIsUnset) {
  home.setSetting("apiBaseURL", "http://api.test:81/app/");
  // No user default is set in this test's home, so the setting supplies the base.
  EXPECT_EQ(linkUrl("p.jpg"), "http://api.test:81/app//p.jpg");
}

TEST_F(CodesDevice, LinksOnAFolderBase) {
  // URLEncodedString keeps the query and fragment characters; only the space becomes %20.
  EXPECT_EQ(linkUrl("a b/c?d=1&e#f", "http://h/shop_imgs/"), "http://h/shop_imgs/a%20b/c?d=1&e#f");
  EXPECT_EQ(linkUrl("https://x/y.png", "http://h/shop_imgs/"), "https://x/y.png");
  EXPECT_EQ(linkUrl(std::nullopt, "http://h/shop_imgs/"), "");
}

TEST_F(CodesDevice, ImageFoldersSitAtTheRootOfTheAPIServer) {
  home.setSetting("apiBaseURL", "http://img.test:9000/app/");
  using namespace APIObject_Additions;
  // While imageRoot is unset, the folders sit at the scheme, host and port of the API base,
  // without its "app/" path.
  EXPECT_EQ(goodsImageurl("g.jpg"), "http://img.test:9000/gift_imgs/g.jpg");
  EXPECT_EQ(shopImageurl("s 1.jpg"), "http://img.test:9000/shop_imgs/s%201.jpg");
  EXPECT_EQ(pttypeImageurl("t.jpg"), "http://img.test:9000/ptype_imgs/t.jpg");
  EXPECT_EQ(productImageurl("p.jpg"), "http://img.test:9000/product_imgs/p.jpg");
  EXPECT_EQ(appImageurl("a.jpg"), "http://img.test:9000/app_imgs/a.jpg");
  EXPECT_EQ(memberImageurl("m.jpg"), "http://img.test:9000/member_header/m.jpg");
  EXPECT_EQ(goodsImageurl(""), "");
  EXPECT_EQ(memberImageurl(std::nullopt), "");
  // An explicit imageRoot replaces the root taken from the API base.
  home.setSetting("imageRoot", "http://files.test/");
  EXPECT_EQ(goodsImageurl("g.jpg"), "http://files.test/gift_imgs/g.jpg");
}

TEST(CodeTables, Names) {
  EXPECT_EQ(strWithOrderPayType(1), "货到付款");
  EXPECT_EQ(strWithOrderPayType(2), "微信支付");
  EXPECT_EQ(strWithOrderPayType(3), "支付宝支付");
  EXPECT_EQ(strWithOrderPayType(4), "");  // points orders have no pay name
  EXPECT_EQ(strWithOrderPayType(0), "");
  EXPECT_EQ(strWithOrderPickUpStatus(1), "快递送达");
  EXPECT_EQ(strWithOrderPickUpStatus(2), "上门自提");
  EXPECT_EQ(strWithOrderPickUpStatus(3), "");

  struct Case {
    const char* id;
    const char* name;
  } cases[] = {
      {"630", "精品推荐"}, {"700", "购物"},     {"673", "限时特惠"}, {"824", "秒杀"},     {"826", "土特产"},
      {"962", "美甲"},     {"963", "家政"},     {"964", "干洗"},     {"965", "代驾"},     {"966", "理疗"},
      {"969", "电影票"},   {"968", "儿童娱乐"}, {"960", "酒店"},     {"961", "休闲娱乐"}, {"972", "美食团购"},
      {"669", "积分商城"}, {"0", "特惠商家"},   {"956", ""},         {"957", ""},         {"974", ""},
      {"835", ""},         {"829", ""},         {"", ""},            {"824 ", ""},        {"0824", ""},
  };
  // Ids outside the table give "", as do the cinema subtypes and texts that differ by a space or a
  // leading zero.
  for (const auto& c : cases) EXPECT_EQ(strWithBespeakidType(c.id), c.name) << c.id;
}

TEST(CodeTables, TypeSets) {
  for (const char* id : {"962", "963", "964", "965", "966"}) EXPECT_TRUE(bespeakidIsFuwuType(id)) << id;
  // Only whole ids match: "9620" starts with a service id and is still rejected.
  for (const char* id : {"961", "967", "969", "", "9620"}) EXPECT_FALSE(bespeakidIsFuwuType(id)) << id;
  for (const char* id : {"969", "956", "957"}) EXPECT_TRUE(bespeakidIsMovieType(id)) << id;
  for (const char* id : {"968", "962", " 969"}) EXPECT_FALSE(bespeakidIsMovieType(id)) << id;
}

TEST(ServerDates, ReadAndWrittenInGMT) {
  // 1700000000 seconds is 2023-11-14 22:13:20 GMT; strWithDate drops the seconds.
  EXPECT_EQ(strWithDate(1700000000), "2023-11-14 22:13");
  EXPECT_EQ(timeValue("2023-11-14 22:13:20"), 1700000000);
  // timeValue needs the seconds, so a text in strWithDate's own form does not read back.
  EXPECT_FALSE(timeValue("2023-11-14 22:13").has_value());
  EXPECT_FALSE(timeValue("").has_value());
  EXPECT_EQ(strWithBegin(), "");
}

TEST_F(CodesDevice, CurrentCustomDateShowsTheLocalWallClockInGMT) {
  struct Case {
    const char* zone;
    base::Date now;
    const char* shown;
  } cases[] = {
      {"Asia/Shanghai", 1700000000, "2023-11-15 06:13"},
      {"America/New_York", 1719792000, "2024-06-30 20:00"},  // summer time
      {"America/New_York", 1704067200, "2023-12-31 19:00"},
      {"UTC", 1700000000, "2023-11-14 22:13"},
  };
  // Each zone's offset at that instant applies. New York is 4 hours behind GMT in June and 5 in
  // December, so 1719792000 (2024-07-01 00:00 GMT) shows 2024-06-30 20:00.
  for (const auto& c : cases) {
    clock->setDeviceZone(c.zone);
    clock->set(c.now);
    EXPECT_EQ(strWithDate(currentCustomDate()), c.shown) << c.zone;
  }
}

}  // namespace
