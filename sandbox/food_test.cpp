// The food server: bare JSON lists and menu, and the unsigned open check.

#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "test_in_process.h"

namespace sandbox::testing {
namespace {

const std::string kFood = "/api/qvtm_app_api/";

class Food : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();

  // Posts through sb.post and returns the parsed body, which is a bare array on success.
  nlohmann::json shops(base::Fields f) { return sb.post(kFood + "getShops", std::move(f)).json; }

  // Takes the first hit of a keyword search, so the name must match only the intended shop or sort
  // first among its matches.
  std::string shopNamed(const std::string& name) {
    return shops({{"keyword", name}, {"offset", "0"}, {"limit", "20"}})[0]["shop_id"];
  }
  // The first dish of the menu's first category.
  std::string firstDish(const std::string& shopId) {
    return sb.post(kFood + "getShopsInfo", {{"shop_id", shopId}}).json["goods"][0]["goods"][0]["goods_id"];
  }
};

TEST_F(Food, CategoriesAndShopsAreBareArrays) {
  auto cats = sb.post(kFood + "getScates").json;
  ASSERT_TRUE(cats.is_array());
  ASSERT_GE(cats.size(), 5u);
  EXPECT_TRUE(cats[0].contains("scate_id") && cats[0].contains("name"));

  // 24 shops give a first page of 20 and a second of 4, and an offset of 40 returns an empty
  // array.
  auto page0 = shops({{"offset", "0"}, {"limit", "20"}}), page1 = shops({{"offset", "20"}, {"limit", "20"}});
  ASSERT_TRUE(page0.is_array());
  EXPECT_EQ(page0.size(), 20u);
  EXPECT_EQ(page1.size(), 4u);
  EXPECT_TRUE(shops({{"offset", "40"}, {"limit", "20"}}).empty());
  for (const char* key : {"shop_id", "name", "telphone", "address", "picture", "open_time", "stop_time", "status"})
    EXPECT_TRUE(page0[0].contains(key)) << key;

  // Every shop is in exactly one category.
  std::set<std::string> seen;
  for (auto& c : cats) {
    auto list = shops({{"scate_id", c["scate_id"]}, {"offset", "0"}, {"limit", "20"}});
    EXPECT_FALSE(list.empty());
    // insert's second is false for an id already seen, so a shop listed in two categories fails
    // here.
    for (auto& s : list) EXPECT_TRUE(seen.insert(s["shop_id"].get<std::string>()).second);
  }
  // Matches the 24 shops found by paging, so no shop is left outside every category.
  EXPECT_EQ(seen.size(), 24u);
  auto found = shops({{"keyword", "面"}, {"offset", "0"}, {"limit", "20"}});
  ASSERT_FALSE(found.empty());
  for (auto& s : found) EXPECT_NE(s["name"].get<std::string>().find("面"), std::string::npos);
}

TEST_F(Food, ShopsSortByEveryKeyOfTheFilterMenu) {
  std::set<std::string> firsts;
  // An empty sort sends no sort field at all, which gives the default order.
  for (const char* sort : {"", "renqi", "number", "maxmoney", "minmoney"}) {
    base::Fields f = {{"offset", "0"}, {"limit", "20"}};
    if (*sort) f["sort"] = sort;
    auto list = shops(f);
    ASSERT_EQ(list.size(), 20u) << sort;
    firsts.insert(list[0]["shop_id"].get<std::string>());
  }
  // At least three different first shops shows that the sort keys really reorder the list.
  EXPECT_GE(firsts.size(), 3u);
  // An unknown sort key gets a non-array reply instead of a list.
  EXPECT_FALSE(shops({{"sort", "random"}}).is_array());
}

TEST_F(Food, MenuIsABareObjectOfCategoriesAndDishes) {
  auto menu = sb.post(kFood + "getShopsInfo", {{"shop_id", "3001"}}).json;
  ASSERT_TRUE(menu.is_object());
  EXPECT_FALSE(menu.contains("status"));
  EXPECT_EQ(menu["shop_info"]["shop_id"], "3001");
  ASSERT_GE(menu["goods"].size(), 3u);
  auto dish = menu["goods"][0]["goods"][0];
  EXPECT_FALSE(menu["goods"][0]["cate_name"].get<std::string>().empty());
  for (const char* key : {"goods_id", "name", "picture", "posted_price", "price"})
    EXPECT_TRUE(dish.contains(key)) << key;
  EXPECT_TRUE(dish["price"].is_number());
  // Fetches the dish picture through the /app/ prefix to check that the path it names is served.
  EXPECT_EQ(sb.get("/app//" + dish["picture"].get<std::string>()).status, 200);
  // Unlike the bare menu object, an unknown shop gets a status object.
  EXPECT_EQ(sb.post(kFood + "getShopsInfo", {{"shop_id", "9999"}}).json["status"], "n");
}

TEST_F(Food, OpenCheckIsUnsignedAndKnowsClosedShops) {
  std::string open = firstDish(shopNamed("文昌快餐")), closed = firstDish(shopNamed("竹里私房菜"));
  auto ask = [&](const std::string& ids) {
    return sb.postUnsigned(kFood + "shopOpen", {{"appid", "fajnj"}, {"goodsid", ids}});
  };
  EXPECT_EQ(ask(open).statusText(), "y");
  // Asking about several dishes fails if any one belongs to a closed shop, and the info names that
  // shop.
  auto no = ask(open + "," + closed);
  EXPECT_EQ(no.statusText(), "n");
  EXPECT_EQ(no.info(), "「竹里私房菜」暂停营业");
  // An empty id list and an unknown id are both refused.
  EXPECT_EQ(ask("").statusText(), "n");
  EXPECT_EQ(ask("424242").statusText(), "n");
  EXPECT_EQ(sb.postUnsigned(kFood + "shopOpen", {{"appid", "other"}, {"goodsid", open}}).statusText(), "n");
}

TEST_F(Food, ListRoutesAreSignedLikeTheMainServer) {
  // getScates needs a signature, unlike shopOpen above.
  auto r = sb.postUnsigned(kFood + "getScates", {{"appid", "fajnj"}});
  EXPECT_EQ(r.statusText(), "n");
  EXPECT_EQ(r.info(), "缺少签名 sign");
}

// A moment of the machine's local day, as the sandbox reads opening hours.
double localTime(int hour, int minute) {
  // A fixed date with only the hour and minute varying. tm_isdst = -1 lets mktime choose daylight
  // saving, and mktime reads the fields as local time.
  std::tm t{};
  t.tm_year = 2030 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 15;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

TEST(FoodHours, ShopsTakeOrdersOnlyWithinTheirHoursIncludingAcrossMidnight) {
  InProcessSandbox sb;
  auto dish = [&](const char* shop) {
    auto found = sb.post(kFood + "getShops", {{"keyword", shop}}).json;
    std::string id = found[0]["shop_id"];
    return sb.post(kFood + "getShopsInfo", {{"shop_id", id}}).json["goods"][0]["goods"][0]["goods_id"].get<std::string>();
  };
  const std::string barbecue = dish("梧桐烧烤"), fish = dish("望湖鱼庄"), fastFood = dish("文昌快餐");
  struct Case {
    int hour, minute;
    // A reference to the strings above, which outlive cases.
    const std::string& dish;
    std::string info;  // "" when open
  };
  const std::string lateClosed = "「梧桐烧烤」已打烊，营业时间 17:00-02:00", fishClosed = "「望湖鱼庄」已打烊，营业时间 10:30-21:30";
  // The opening minute counts as open and the closing minute as closed: 17:00 is open and 16:59
  // closed. Hours may wrap past midnight, so 1:59 is open but 2:00 closed. The fast-food shop is
  // open at both 0:00 and 23:59.
  const std::vector<Case> cases = {
      {16, 59, barbecue, lateClosed}, {17, 0, barbecue, ""},  {23, 59, barbecue, ""}, {0, 0, barbecue, ""},
      {1, 59, barbecue, ""},          {2, 0, barbecue, lateClosed}, {10, 29, fish, fishClosed}, {10, 30, fish, ""},
      {21, 29, fish, ""},             {21, 30, fish, fishClosed},   {0, 0, fastFood, ""},       {23, 59, fastFood, ""},
  };
  for (const auto& c : cases) {
    // The in-process sandbox's settable clock is what the opening check reads.
    sb.clock().set(localTime(c.hour, c.minute));
    auto r = sb.postUnsigned(kFood + "shopOpen", {{"appid", "fajnj"}, {"goodsid", c.dish}});
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + " " + r.body);
    EXPECT_EQ(r.statusText(), c.info.empty() ? "y" : "n");
    if (!c.info.empty()) {
      EXPECT_EQ(r.info(), c.info);
    }
  }
}

}  // namespace
}  // namespace sandbox::testing
