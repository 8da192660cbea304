// Catalogue and food operations that read their replies themselves: goods detail, search, and the
// cached tables (second-level types, food categories, the start-up image); the food menu.

#include "api/ops_test_fixture.h"

namespace api::testing {
namespace {

using nlohmann::json;

class CatalogueOpsTest : public OpsTest {
 protected:
  static model::Store& store() { return model::Store::shared(); }
  // drain comes first so that a background replace has finished before the query. A row without
  // _id shows as "".
  static std::vector<std::string> storedTypes(const std::string& pid) {
    store().drain();
    std::vector<std::string> ids;
    for (const auto& row : store().query<model::ClassSecond>({{"pid", pid}})) ids.push_back(row->_id.value_or(""));
    return ids;
  }
  static std::vector<std::string> storedCategories() {
    // The store is drained before it is read, so a pending insert is included.
    store().drain();
    std::vector<std::string> names;
    for (const auto& row : store().query<model::Scate>()) names.push_back(row->name.value_or(""));
    return names;
  }
};

TEST_F(CatalogueOpsTest, GoodsDetailFillsANewGoodsFromTheProductsObject) {
  std::shared_ptr<model::GoodsThumb> goods;
  APIObjectPtr reply;
  auto keep = [&](std::shared_ptr<model::GoodsThumb> g, APIObjectPtr r) {
    goods = g;
    reply = r;
  };
  // The keys are the reply's own member names, not the GoodsThumb fields. "_id" is included to
  // check that the detail does not copy it.
  const json products = {{"note", "<p>好茶</p>"}, {"g_yprice", "59.9"}, {"price", 39.5},  {"name", "龙井"},
                         {"color", "绿，黄"},     {"discount", "50"},   {"size", "大"},   {"img", "g.jpg"},
                         {"shop_id", 11},         {"_id", "should not be read"}};
  client().getProductInfoWithTag("GoodsDetailVC", "88", keep);
  answer({{"status", "y"}, {"products", products}});
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->g_note, "<p>好茶</p>");
  // Prices are read as cents: "59.9" as text gives 5990 and 39.5 as a number gives 3950. shop_id
  // 11 as a number becomes the text "11".
  EXPECT_EQ(goods->g_yprice, 5990);
  EXPECT_EQ(goods->g_price, 3950);
  EXPECT_EQ(goods->g_name, "龙井");
  EXPECT_EQ(goods->g_color, "绿，黄");
  EXPECT_EQ(goods->g_integral, "50");
  EXPECT_EQ(goods->g_size, "大");
  EXPECT_EQ(goods->g_img, "g.jpg");
  EXPECT_EQ(goods->shop_id, "11");
  EXPECT_EQ(goods->_id, std::nullopt);
  EXPECT_EQ(reply->products, products);  // the raw object stays on the reply

  client().getProductInfoWithTag("GoodsDetailVC", "88", keep);
  // A member that is missing leaves its field nullopt, and a null price leaves g_price at 0.
  answer({{"status", "y"}, {"products", {{"name", "龙井"}, {"price", nullptr}}}});
  ASSERT_TRUE(goods);
  EXPECT_EQ(goods->g_note, std::nullopt);
  EXPECT_EQ(goods->g_price, 0);

  client().getProductInfoWithTag("GoodsDetailVC", "88", keep);
  // With status "n" no goods is made, even though "products" is present; the reply object still
  // carries the refusal's info.
  answer({{"status", "n"}, {"info", "商品已下架"}, {"products", products}});
  EXPECT_EQ(goods, nullptr);
  EXPECT_EQ(reply->infoText(), "商品已下架");
}

TEST_F(CatalogueOpsTest, SearchReadsCountsAndTheListOfItsKind) {
  std::pair<int, int> counts{-1, -1};
  client().searchCountWithTag("T", "茶", [&](std::int32_t goods, std::int32_t shops, APIObjectPtr) {
    counts = {goods, shops};
  });
  // product_num is sent as text and shop_num as a number; both are read into ints.
  answer({{"status", "y"}, {"product_num", "12"}, {"shop_num", 3}});
  EXPECT_EQ(counts, std::make_pair(12, 3));

  std::vector<std::string> seen;
  // Each entry is "goods/sellers" sizes, or "nil:" followed by the reply's status when no page
  // came.
  auto record = [&](std::optional<SearchList> page, APIObjectPtr r) {
    seen.push_back(page ? std::to_string(page->goods.size()) + "/" + std::to_string(page->sellers.size())
                        : "nil:" + r->status.value_or(""));
  };
  const json two = json::array({{{"_id", "1"}, {"id", "1"}}, {{"_id", "2"}, {"id", "2"}}});
  client().searchListWithTag("T", "茶", 0, true, record);
  answer({{"status", "y"}, {"select", two}});
  client().searchListWithTag("T", "茶", 0, false, record);
  // A refusal that still carries a list gives that list: the entry is "0/2" for a seller search.
  answer({{"status", "n"}, {"select", two}});
  client().searchListWithTag("T", "茶", 1, true, record);
  // An empty "select" list with status "y" gives no page at all, so the entry is "nil:y".
  answer({{"status", "y"}, {"select", json::array()}});
  EXPECT_EQ(seen, (std::vector<std::string>{"2/0", "0/2", "nil:y"}));
}

TEST_F(CatalogueOpsTest, ProductTypesReplaceTheStoredTypesOfTheirParentOnly) {
  auto row = [](const char* id, const char* pid) {
    auto c = std::make_shared<model::ClassSecond>();
    c->_id = id;
    c->pid = pid;
    return c;
  };
  // Two rows are under parent 700 and one under 800, so the test can show that only 700's rows are
  // replaced.
  ASSERT_TRUE(store().insert<model::ClassSecond>({row("1", "700"), row("2", "700"), row("9", "800")}));

  ListOf<model::ClassSecond> list;
  APIObjectPtr reply;
  auto keep = [&](ListOf<model::ClassSecond> l, APIObjectPtr r) {
    list = l;
    reply = r;
  };
  const json types = json::array({{{"_id", "3"}, {"pid", "700"}, {"g_t_name", "绿茶"}}, {{"_id", "4"}, {"pid", "700"}}});
  client().getProductTypeWithTag("T", "700", keep);
  answer({{"status", "y"}, {"types", types}});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(reply->status, "y");
  // Rows 1 and 2 are gone and the reply's rows 3 and 4 take their place. Parent 800 keeps row 9.
  EXPECT_EQ(storedTypes("700"), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(storedTypes("800"), (std::vector<std::string>{"9"}));

  // An empty list, a refusal without types and a failed request keep what is stored.
  client().getProductTypeWithTag("T", "700", keep);
  // An empty list reaches the completion as an empty list, not as nil, yet the store is untouched.
  answer({{"status", "y"}, {"types", json::array()}});
  EXPECT_TRUE(list && list->empty());
  client().getProductTypeWithTag("T", "700", keep);
  answer({{"status", "n"}});
  // A refusal without "types" gives no list at all.
  EXPECT_FALSE(list);
  client().getProductTypeWithTag("T", "700", keep);
  failTransport();
  // None of the three replies since the first changed the rows stored for 700.
  EXPECT_EQ(storedTypes("700"), (std::vector<std::string>{"3", "4"}));
}

TEST_F(CatalogueOpsTest, TheStartImageIsStoredBeforeTheCompletionAndKeptWithoutData) {
  std::vector<std::string> seen;  // (the completion's image, the stored image when it ran)
  auto record = [&](std::shared_ptr<model::AdImage> ad, APIObjectPtr) {
    // The store is queried inside the completion, so each entry shows what was stored at the
    // moment it ran.
    auto stored = store().query<model::AdImage>();
    seen.push_back((ad ? ad->imgurl.value_or("") : "nil") + " stored " + std::to_string(stored.size()) + ":" +
                   (stored.empty() ? "" : stored[0]->imgurl.value_or("")));
  };
  client().startImgsWithTag("T", record);
  answer({{"status", "y"}, {"data", {{"imgurl", "a.jpg"}, {"show_time", "3"}, {"link_type", 1}, {"link_id", "15"}}}});
  client().startImgsWithTag("T", record);
  answer({{"status", "y"}, {"data", {{"imgurl", "b.jpg"}}}});
  client().startImgsWithTag("T", record);
  // A reply without "data" gives nil and leaves b.jpg stored; the transport failure below does the
  // same.
  answer({{"status", "y"}});
  client().startImgsWithTag("T", record);
  failTransport();
  EXPECT_EQ(seen, (std::vector<std::string>{"a.jpg stored 1:a.jpg", "b.jpg stored 1:b.jpg", "nil stored 1:b.jpg",
                                            "nil stored 1:b.jpg"}));
}

TEST_F(CatalogueOpsTest, FoodCategoriesReplaceTheStoredOnesUnlessEmpty) {
  auto previous = std::make_shared<model::Scate>();
  previous->name = "旧";
  // One category is stored first, so the test can show when it is replaced and when it is kept.
  ASSERT_TRUE(store().insert<model::Scate>({previous}));

  std::vector<std::string> seen;
  auto record = [&](ListOf<model::Scate> list, APIObjectPtr r) {
    seen.push_back((list ? std::to_string(list->size()) : "nil") + (r ? ":" + r->status.value_or("") : ""));
  };
  client().getScatesWithTag("FoodTVC", record);
  // The food server answers a bare array. An empty one gives an empty list with no reply object
  // and keeps "旧".
  answer(json::array());
  EXPECT_EQ(storedCategories(), (std::vector<std::string>{"旧"}));
  client().getScatesWithTag("FoodTVC", record);
  // scate_id is given once as text and once as a number. After the insert, only the two new names
  // are stored.
  answer(json::array({{{"scate_id", "1"}, {"name", "快餐"}}, {{"scate_id", 2}, {"name", "火锅"}}}));
  EXPECT_EQ(storedCategories(), (std::vector<std::string>{"快餐", "火锅"}));
  client().getScatesWithTag("FoodTVC", record);
  failTransport();
  EXPECT_EQ(storedCategories(), (std::vector<std::string>{"快餐", "火锅"}));
  // A transport failure gives a nil list and a local reply whose status is "n".
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "2", "nil:n"}));
}

TEST_F(CatalogueOpsTest, TheFoodMenuMapsNestedDishesAndHandsOnARefusal) {
  std::shared_ptr<model::FoodShop> shop;
  APIObjectPtr reply;
  auto keep = [&](std::shared_ptr<model::FoodShop> s, APIObjectPtr r) {
    shop = s;
    reply = r;
  };
  client().getShopsInfoWithTag("FoodDetailTVC", "11", keep);
  // The menu reply has no status member. The second category carries no "goods".
  answer({{"shop_info", {{"shop_id", "11"}, {"name", "川味馆"}}},
          {"goods",
           {{{"cate_name", "热菜"}, {"goods", {{{"goods_id", "7"}, {"name", "宫保鸡丁"}, {"price", "28.5"}}}}},
            {{"cate_name", "凉菜"}}}}});
  ASSERT_TRUE(shop);
  // A menu that maps comes with no reply object.
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(shop->shop_info->name, "川味馆");
  ASSERT_TRUE(shop->goods);
  ASSERT_EQ(shop->goods->size(), 2u);
  const auto& dishes = (*shop->goods)[0]->goods;
  ASSERT_TRUE(dishes);
  EXPECT_EQ((*dishes)[0]->goods_id, "7");
  // The price "28.5" given as text is read as the double 28.5.
  EXPECT_DOUBLE_EQ((*dishes)[0]->price, 28.5);
  // A category without a "goods" member has no dish list, rather than an empty one.
  EXPECT_FALSE((*shop->goods)[1]->goods);

  client().getShopsInfoWithTag("FoodDetailTVC", "99", keep);
  answer({{"status", "n"}, {"info", "店铺不存在"}});
  EXPECT_EQ(shop, nullptr);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->infoText(), "店铺不存在");

  // Any other reply keeps the bare shape.
  client().getShopsInfoWithTag("FoodDetailTVC", "11", keep);
  // Any status other than "n", "y" included, is still read as a menu, and the reply stays null.
  answer({{"status", "y"}, {"shop_info", {{"shop_id", "11"}}}});
  EXPECT_TRUE(shop);
  EXPECT_EQ(reply, nullptr);
}

TEST_F(CatalogueOpsTest, BookingsAnswerWithTheirIdAsText) {
  // orderFoodYuyueWithTag runs the member check, so a member must be signed in or nothing would be
  // sent.
  signIn("42");
  std::vector<std::optional<std::string>> ids;
  auto keep = [&](std::optional<std::string> id, APIObjectPtr) { ids.push_back(id); };
  client().bespeaksFromWithTag("SellerBookVC", model::Bespeak(), keep);
  // The number 501 comes out as the text "501". The refusal below still hands on its id, and a
  // reply without one gives nullopt.
  answer({{"status", "y"}, {"bespeakid", 501}});
  client().orderFoodYuyueWithTag("FoodYuyueVC", 1000, "", "", "", "", "", "", keep);
  answer({{"status", "n"}, {"bespeakid", "502"}});
  client().bespeaksFromWithTag("SellerBookVC", model::Bespeak(), keep);
  answer({{"status", "y"}});
  EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{"501", "502", std::nullopt}));
}

}  // namespace
}  // namespace api::testing
