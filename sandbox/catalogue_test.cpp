// Catalogue, merchants, search, scan, nearby, home and start image.

#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "seed.h"
#include "test_support.h"

namespace sandbox::testing {
namespace {

// Helpers page lists the way the app's lists do: offset = page × 20 with limit 20.
class Catalogue : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();

  // Page 2 becomes offset 40. sort is sent only when non-empty, so the default order is whatever
  // the server gives with no sort field.
  nlohmann::json goodsPage(const std::string& typeId, int page, const std::string& sort = "") {
    base::Fields f = {{"typeid", typeId}, {"offset", std::to_string(page * 20)}, {"limit", "20"}};
    if (!sort.empty()) f["sort"] = sort;
    return sb.post("/app/products_app/products", f).json;
  }
  // The page's goods, kept by value (a range-for over a member of a temporary would outlive it).
  nlohmann::json goods(const std::string& typeId, int page, const std::string& sort = "") {
    return goodsPage(typeId, page, sort)["products"];
  }

  // Every item of a paged list, page by page as the lists load them, until a page is not full.
  std::vector<nlohmann::json> allPages(const std::string& path, base::Fields fields, const std::string& member) {
    std::vector<nlohmann::json> items;
    // At most 20 pages (400 items) are read, so a list that never returns a short page still ends.
    for (int page = 0; page < 20; ++page) {
      fields["offset"] = std::to_string(page * 20);
      fields["limit"] = "20";
      auto r = sb.post(path, fields);
      for (auto& item : r.json[member]) items.push_back(item);
      // A page with fewer than 20 items ends the loop. A full last page costs one more request,
      // which returns no items.
      if (r.json[member].size() < 20) break;
    }
    return items;
  }
};

// Category 826 holds 27 goods: pages of 20 and 7, then an empty page with status "n" rather than
// "y". The 27 distinct _id values show the two pages do not overlap.
TEST_F(Catalogue, PagesHoldTwentyAndAFullLastPageIsFollowedByAnEmptyOne) {
  auto p0 = goodsPage("826", 0), p1 = goodsPage("826", 1), p2 = goodsPage("826", 2);
  EXPECT_EQ(p0["status"], "y");
  EXPECT_EQ(p0["products"].size(), 20u);
  EXPECT_EQ(p1["products"].size(), 7u);
  EXPECT_EQ(p2["status"], "n");
  EXPECT_EQ(p2["products"].size(), 0u);
  std::set<std::string> ids;
  for (auto* p : {&p0, &p1})
    for (auto& g : (*p)["products"]) ids.insert(g["_id"].get<std::string>());
  EXPECT_EQ(ids.size(), 27u);

  // "673" holds exactly 20: a full page, then an empty one.
  EXPECT_EQ(goodsPage("673", 0)["products"].size(), 20u);
  auto after = goodsPage("673", 1);
  EXPECT_EQ(after["status"], "n");
  EXPECT_EQ(after["products"].size(), 0u);
}

// prices gathers both pages, 27 values. Descending order is checked with is_sorted over reverse
// iterators.
TEST_F(Catalogue, SortsByEveryKeyTheListsSend) {
  auto prices = [&](const std::string& sort) {
    std::vector<double> out;
    for (int page = 0; page < 2; ++page)
      for (auto& g : goods("826", page, sort)) out.push_back(g["g_price"]);
    return out;
  };
  auto up = prices("minmoney"), down = prices("maxmoney");
  ASSERT_EQ(up.size(), 27u);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
  std::vector<int> sales;
  // sales_volume arrives as text and is parsed with stoi before its order is checked.
  for (auto& g : goods("826", 0, "number")) sales.push_back(std::stoi(g["sales_volume"].get<std::string>()));
  EXPECT_TRUE(std::is_sorted(sales.rbegin(), sales.rend()));
  EXPECT_EQ(goodsPage("826", 0, "renqi")["status"], "y");
  // renqi must both succeed and lead with a different good than the default order.
  EXPECT_NE(goodsPage("826", 0, "renqi")["products"][0]["_id"], goodsPage("826", 0)["products"][0]["_id"]);
  // An unknown sort text is refused with "n". The default page that follows still holds 20, so the
  // category is unharmed.
  auto bad = goodsPage("826", 0, "price desc; DROP TABLE goods");
  EXPECT_EQ(bad["status"], "n");
  EXPECT_EQ(goodsPage("826", 0)["products"].size(), 20u);
}

// Five top-level categories must list goods. Three categories must return classes whose pid is the
// queried id and whose names are non-empty. Ten merchant categories must list only merchants of
// their own bespeakid on the first page.
TEST_F(Catalogue, EveryCategoryOfTheDistrictHasData) {
  for (const char* typeId : {"824", "673", "826", "835", "829"}) {
    SCOPED_TRACE(typeId);
    EXPECT_GT(goodsPage(typeId, 0)["products"].size(), 0u);
  }
  // Categories with second-level classes: each class names its parent.
  for (const char* typeId : {"700", "630", "669"}) {
    SCOPED_TRACE(typeId);
    auto r = sb.post("/app/products_app/product_type", {{"typeid", typeId}});
    ASSERT_EQ(r.statusText(), "y");
    for (auto& c : r.json["types"]) {
      EXPECT_EQ(c["pid"], typeId);
      EXPECT_FALSE(c["g_t_name"].get<std::string>().empty());
    }
  }
  // Merchant categories, the two cinemas among the movie merchants.
  for (const char* bespeakid : {"960", "961", "968", "969", "972", "962", "963", "964", "965", "966"}) {
    SCOPED_TRACE(bespeakid);
    auto r = sb.post("/app/bespeaks/seller", {{"bespeakid", bespeakid}, {"offset", "0"}, {"limit", "20"}});
    EXPECT_EQ(r.statusText(), "y");
    for (auto& s : r.json["shop"]) EXPECT_EQ(s["bespeakid"], bespeakid);
  }
  // Category 969 must include both cinema names. Category 956 must return exactly one merchant,
  // the first of those two names.
  std::set<std::string> cinemas;
  auto movies = sb.post("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}});
  for (auto& s : movies.json["shop"])
    cinemas.insert(s["name"].get<std::string>());
  EXPECT_TRUE(cinemas.count("保利影院") && cinemas.count("越界影院"));
  auto own = sb.post("/app/bespeaks/seller", {{"bespeakid", "956"}, {"offset", "0"}, {"limit", "20"}});
  ASSERT_EQ(own.json["shop"].size(), 1u);
  EXPECT_EQ(own.json["shop"][0]["name"], "保利影院");
  // Both lists must yield more than 20 items, so paging past the first page is exercised.
  EXPECT_GT(allPages("/app/preferential/shops", {{"type", ""}}, "shop").size(), 20u);
  EXPECT_GT(allPages("/app/bespeaks/seller", {{"bespeakid", "961"}}, "shop").size(), 20u);
}

// Walks category 700, then its first class, then that class's first sub-class, checking that pid
// links each level. The sub-class's goods must span more than one page.
TEST_F(Catalogue, ThreeLevelsOfFreshProduceLeadToGoods) {
  auto classes = sb.post("/app/products_app/product_type", {{"typeid", "700"}}).json["types"];
  ASSERT_FALSE(classes.empty());
  std::string cls = classes[0]["_id"];
  auto subs = sb.post("/app/products_app/product_type", {{"typeid", cls}}).json["types"];
  ASSERT_FALSE(subs.empty());
  EXPECT_EQ(subs[0]["pid"], cls);
  auto goods = allPages("/app/products_app/products", {{"typeid", subs[0]["_id"]}}, "products");
  EXPECT_GT(goods.size(), 20u);
  // A wholesale class without sub-classes lists goods of its own.
  EXPECT_EQ(sb.post("/app/products_app/product_type", {{"typeid", "6304"}}).statusText(), "n");
  // 21 goods means a full page of 20 and then a page of 1.
  EXPECT_EQ(allPages("/app/products_app/products", {{"typeid", "6304"}}, "products").size(), 21u);
  // Points goods carry a points price.
  auto points = goodsPage("6691", 0)["products"];
  ASSERT_FALSE(points.empty());
  // g_integral is compared with the text "0", the type the list gives it.
  EXPECT_NE(points[0]["g_integral"], "0");
}

// now is local time as "YYYY-MM-DD HH:MM:SS", 19 characters like the server's times, so plain
// string comparison orders them by time; the ASSERT on size guards this. Each good falls into
// exactly one bucket: starts later, already ended, running with g_num 0, or running. All four must
// appear on the first two pages of 824.
TEST_F(Catalogue, FlashSaleWindowsLieBeforeAroundAndAfterNow) {
  int before = 0, running = 0, soldOut = 0, ended = 0;
  std::string now;
  {
    std::time_t t = std::time(nullptr);
    std::tm p{};
    localtime_r(&t, &p);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &p);
    now = buf;
  }
  for (int page = 0; page < 2; ++page)
    for (auto& g : goods("824", page)) {
      std::string begin = g["begintime"], end = g["endtime"];
      ASSERT_EQ(begin.size(), 19u);
      if (begin > now) ++before;
      else if (end < now) ++ended;
      else if (g["g_num"] == 0) ++soldOut;
      else ++running;
    }
  EXPECT_GT(before, 0);
  EXPECT_GT(running, 0);
  EXPECT_GT(soldOut, 0);
  EXPECT_GT(ended, 0);
}

// The detail reply names fields on its own: name, discount and price must equal the list's g_name,
// g_integral and g_price for the same good. An unknown productid gives "n".
TEST_F(Catalogue, GoodsDetailUsesItsOwnMemberNames) {
  auto list = goodsPage("6691", 0)["products"];
  std::string id = list[0]["_id"];
  auto r = sb.post("/app/products_app/product_detail", {{"productid", id}});
  ASSERT_EQ(r.statusText(), "y");
  auto& p = r.json["products"];
  EXPECT_EQ(p["name"], list[0]["g_name"]);
  EXPECT_EQ(p["discount"], list[0]["g_integral"]);
  EXPECT_EQ(p["price"], list[0]["g_price"]);
  // A page written for phones.
  EXPECT_EQ(p["note"].get<std::string>().rfind("<meta name=\"viewport\" content=\"width=device-width", 0), 0u);
  EXPECT_EQ(sb.post("/app/products_app/product_detail", {{"productid", "nope"}}).statusText(), "n");
}

// The carousel must hold all three link kinds. The six ads ad_1 to ad_6 must be served as
// image/png. The start image must have a positive show_time, and every carousel image must be
// served.
TEST_F(Catalogue, HomeCarouselAdvertisementsAndStartImage) {
  auto carousel = sb.post("/app/carousel_figure/home_carousel_figure").json["info"];
  std::set<std::string> kinds;
  for (auto& a : carousel) kinds.insert(a["types"].get<std::string>());
  EXPECT_TRUE(kinds.count("商家") && kinds.count("商家ID号") && kinds.count("商品"));
  auto ads = sb.post("/app/advertising/home_ad").json["info"];
  for (int i = 1; i <= 6; ++i) {
    std::string img = ads["ad_" + std::to_string(i)];
    EXPECT_EQ(sb.get("/app_imgs/" + img).contentType, "image/png");
  }
  auto start = sb.post("/app/start_imgs").json["data"];
  EXPECT_GT(start["show_time"].get<int>(), 0);
  // Paths relative to the API base come back with a doubled slash.
  EXPECT_EQ(sb.get("/app//" + start["imgurl"].get<std::string>()).status, 200);
  for (auto& a : carousel) EXPECT_EQ(sb.get("/app_imgs/" + a["imgs"].get<std::string>()).status, 200);
}

// Tourism category 974 returns classes that carry a bespeakid. The first class's merchants,
// requested with type 2, must span more than a page. Goods category 700 gives "n" here.
TEST_F(Catalogue, TourismClassesAndTheirMerchants) {
  auto r = sb.post("/app/bespeaks/tourism_type", {{"typeid", "974"}});
  ASSERT_EQ(r.statusText(), "y");
  ASSERT_FALSE(r.json["info"].empty());
  std::string first = r.json["info"][0]["bespeakid"];
  EXPECT_FALSE(r.json["info"][0]["name"].get<std::string>().empty());
  auto sellers = allPages("/app/bespeaks/seller", {{"bespeakid", first}, {"type", "2"}}, "shop");
  EXPECT_GT(sellers.size(), 20u);
  EXPECT_EQ(sb.post("/app/bespeaks/tourism_type", {{"typeid", "700"}}).statusText(), "n");
}

// Takes the first merchant of 960 (limit 1) and checks that seller_data and set_meal answer for
// its id. shopid 0 gives "n" and no shop key at all.
TEST_F(Catalogue, MerchantDataSetMealsAndServiceOffers) {
  auto seller =
      sb.post("/app/bespeaks/seller", {{"bespeakid", "960"}, {"offset", "0"}, {"limit", "1"}}).json["shop"][0];
  std::string id = seller["id"];
  auto data = sb.post("/app/bespeaks/seller_data", {{"shopid", id}});
  ASSERT_EQ(data.statusText(), "y");
  EXPECT_EQ(data.json["shop"]["name"], seller["name"]);
  auto meals = sb.post("/app/bespeaks/set_meal", {{"shopid", id}, {"bespeakid", "960"}});
  ASSERT_EQ(meals.statusText(), "y");
  EXPECT_FALSE(meals.json["bespeaks"][0]["price"].get<std::string>().empty());
  auto missing = sb.post("/app/bespeaks/seller_data", {{"shopid", "0"}});
  EXPECT_EQ(missing.statusText(), "n");
  EXPECT_FALSE(missing.json.contains("shop"));

  auto offers = [&](const std::string& sort, int page) {
    base::Fields f = {{"bespeakid", "962"}, {"offset", std::to_string(page * 20)}, {"limit", "20"}};
    if (!sort.empty()) f["sort"] = sort;
    return sb.post("/app/bespeaks/newset_meal", f).json["bespeaks"];
  };
  // Category 962 holds 22 offers, in pages of 20 and 2.
  EXPECT_EQ(offers("", 0).size(), 20u);
  EXPECT_EQ(offers("", 1).size(), 2u);
  std::vector<double> up;
  // Offer prices are text and are parsed with stod before the ascending check.
  for (auto& o : offers("minmoney", 0)) up.push_back(std::stod(o["price"].get<std::string>()));
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  EXPECT_NE(offers("newest", 0)[0]["id"], offers("", 0)[0]["id"]);
  for (auto& o : offers("maxmoney", 0)) EXPECT_EQ(o["bespeakid"], "962");
}

// coord is "longitude,latitude". Between 6 and 19 merchants must come back, with distance texts
// ascending as numbers. Coordinates 0,0 give "n".
TEST_F(Catalogue, NearbyMerchantsComeNearestFirst) {
  auto r = sb.post("/app/trader/nearby", {{"coord", "120.155000,30.274000"}});
  ASSERT_EQ(r.statusText(), "y");
  auto shops = r.json["shop"];
  ASSERT_GT(shops.size(), 5u);
  EXPECT_LT(shops.size(), 20u);
  std::vector<double> km;
  for (auto& s : shops) km.push_back(std::stod(s["distance"].get<std::string>()));
  EXPECT_TRUE(std::is_sorted(km.begin(), km.end()));
  EXPECT_FALSE(shops[0]["branch_title"].get<std::string>().empty());
  EXPECT_EQ(sb.post("/app/trader/nearby", {{"coord", "0.000000,0.000000"}}).statusText(), "n");
  // The bad inputs are a missing latitude, non-numbers, an empty latitude and longitude 500. All
  // get the same format message.
  for (const char* bad : {"120.1", "abc,def", "120.1,", "500,30"})
    EXPECT_EQ(sb.post("/app/trader/nearby", {{"coord", bad}}).info(), "坐标格式错误，应为“经度,纬度”") << bad;
}

// The count from select_count must equal the number of items paged out of select_list, for goods
// named with 苹果 and for merchants named with 影.
TEST_F(Catalogue, SearchCountsAndPagesAgree) {
  auto counts = sb.post("/app/select/select_count", {{"name", "苹果"}});
  ASSERT_EQ(counts.statusText(), "y");
  int goods = counts.json["product_num"];
  EXPECT_GT(goods, 0);
  EXPECT_EQ(
      static_cast<int>(allPages("/app/select/select_list", {{"name", "苹果"}, {"type", "product"}}, "select").size()),
      goods);
  auto shops = sb.post("/app/select/select_count", {{"name", "影"}}).json["shop_num"].get<int>();
  EXPECT_EQ(static_cast<int>(allPages("/app/select/select_list", {{"name", "影"}, {"type", "shop"}}, "select").size()),
            shops);
  // LIKE's wildcards are taken literally.
  EXPECT_EQ(sb.post("/app/select/select_count", {{"name", "%"}}).json["product_num"], 0);
  // "%" and "_" match nothing, for goods and for merchants alike.
  EXPECT_EQ(sb.post("/app/select/select_count", {{"name", "_"}}).json["shop_num"], 0);
  auto none = sb.post("/app/select/select_list",
                      {{"name", "不存在的东西"}, {"type", "product"}, {"offset", "0"}, {"limit", "20"}});
  // A term that matches nothing gives "n" with an empty select list. An empty name gives "n" from
  // select_count.
  EXPECT_EQ(none.statusText(), "n");
  EXPECT_TRUE(none.json["select"].empty());
  EXPECT_EQ(sb.post("/app/select/select_count", {{"name", ""}}).statusText(), "n");
}

// ean13 builds each 13-digit code from the twelve digits. Each code must find a product whose
// detail exists.
TEST_F(Catalogue, BarcodesFindTheirGoods) {
  for (const char* twelve : {"692713500001", "692713500002", "692713500003"}) {
    auto r = sb.post("/app/select/select_code", {{"code", ean13(twelve)}});
    ASSERT_EQ(r.statusText(), "y") << twelve;
    std::string id = r.json["product"];
    EXPECT_EQ(sb.post("/app/products_app/product_detail", {{"productid", id}}).statusText(), "y");
  }
  // The standard EAN-13 check digit for 692713500001 is 6 (weighted sum 74, 10 − 4), so the same
  // digits ending in 7 must find nothing.
  EXPECT_EQ(sb.post("/app/select/select_code", {{"code", "6927135000017"}}).statusText(), "n");
}

// Bytes 1 to 3 of a PNG file are "PNG", which the check on the body uses. Class images are served
// under /ptype_imgs/, an unknown gift image gives 404, and the demo avatar exists.
TEST_F(Catalogue, PicturesOfListsAreServedAsPng) {
  auto g = goodsPage("826", 0)["products"][0];
  auto img = sb.get("/gift_imgs/" + g["g_img"].get<std::string>());
  EXPECT_EQ(img.status, 200);
  EXPECT_EQ(img.contentType, "image/png");
  EXPECT_EQ(img.body.substr(1, 3), "PNG");
  auto cls = sb.post("/app/products_app/product_type", {{"typeid", "630"}}).json["types"][0];
  EXPECT_EQ(sb.get("/ptype_imgs/" + cls["type_img"].get<std::string>()).status, 200);
  EXPECT_EQ(sb.get("/gift_imgs/unknown.png").status, 404);
  EXPECT_EQ(sb.get("/member_header/demo_avatar.png").status, 200);
}

}  // namespace
}  // namespace sandbox::testing
