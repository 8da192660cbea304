// The second (food) server: categories, shops, a shop's menu and the open check before a takeaway.
// Its list and menu replies are bare JSON, without the status envelope.

#include <sstream>

#include "context.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

// The shop list and the shop info both select these columns, so each shop carries its status and
// opening hours.
constexpr const char* kShopColumns =
    "shop_id, name, telphone, address, picture, summary, open_time, stop_time, trader_id, lbs_id, status";

int minutesOf(const std::string& hhmm) {
  int h = 0, m = 0;
  // "17:30" gives 1050; text without two numbers returns -1, which isOpenAt treats as closed;
  // hours are not range-checked, so "24:00" gives 1440.
  if (std::sscanf(hhmm.c_str(), "%d:%d", &h, &m) != 2) return -1;
  return h * 60 + m;
}

// Whether the shop takes orders at this minute of the day; hours may run past midnight ("17:00" to
// "02:00"), and "00:00" to "24:00" is round the clock.
bool isOpenAt(const json& shop, int minute) {
  if (shop["status"] != "1") return false;
  int open = minutesOf(shop["open_time"]), stop = minutesOf(shop["stop_time"]);
  if (open < 0 || stop < 0) return false;
  // Same-day hours: "09:00" to "21:00" is 540 to 1260, so minute 600 is open and 1260 itself is
  // not.
  if (open < stop) return minute >= open && minute < stop;
  // Past midnight: "17:00" to "02:00" is 1020 and 120, open at 1400 or 60 but not at 600; equal
  // open and stop times also land here and count as always open.
  return minute >= open || minute < stop;
}

json shopOpen(Context& ctx, Request& req) {
  std::string ids = req.required("goodsid");
  if (ids.empty()) refuse("请先选择菜品");
  std::vector<std::string> goodsIds;
  std::stringstream in(ids);
  // Each comma-separated piece becomes an id; "a,,b" yields an empty id, which the lookup below
  // refuses.
  for (std::string id; std::getline(in, id, ',');) goodsIds.push_back(id);
  if (goodsIds.empty() || goodsIds.size() > 200) refuse("菜品数量无效");

  // One minute of the day is taken before the loop, so every dish is checked against the same
  // moment.
  int minute = wallClockMinutes(ctx.clock.now());
  for (const auto& id : goodsIds) {
    auto shop = ctx.db.row(std::string("SELECT s.") + "name, s.open_time, s.stop_time, s.status FROM food_goods g "
                           "JOIN food_shops s ON s.shop_id = g.shop_id WHERE g.goods_id = ?",
                           {id});
    if (!shop) refuse("菜品不存在或已下架：" + id);
    std::string name = (*shop)["name"];
    // A paused shop gets its own message before the hours check, and the first failing dish
    // refuses the whole request.
    if ((*shop)["status"] != "1") refuse("「" + name + "」暂停营业");
    if (!isOpenAt(*shop, minute))
      refuse("「" + name + "」已打烊，营业时间 " + (*shop)["open_time"].get<std::string>() + "-" +
             (*shop)["stop_time"].get<std::string>());
  }
  return ok("商家营业中，可以下单");
}

// The reply is the bare array of rows in pos order, without the status envelope.
json categories(Context& ctx, Request&) { return ctx.db.query("SELECT scate_id, name FROM scates ORDER BY pos"); }

json shops(Context& ctx, Request& req) {
  auto page = req.page();
  // Shops are priced by the average of their dishes.
  std::string order = orderFor(req, "pos, shop_id",
                               {{"renqi", "renqi DESC, shop_id"},
                                {"number", "sales DESC, shop_id"},
                                {"minmoney", "avg_price ASC, shop_id"},
                                {"maxmoney", "avg_price DESC, shop_id"}});
  std::string scate = req.text("scate_id"), keyword = searchTerm(req, "keyword");
  // "? = ''" drops a filter when its value is empty, which is why scate and keyword are each bound
  // twice.
  return ctx.db.query(std::string("SELECT ") + kShopColumns +
                          " FROM food_shops WHERE (? = '' OR scate_id = ?) AND (? = '' OR name LIKE ? ESCAPE '\\') "
                          "ORDER BY " + order + " LIMIT ? OFFSET ?",
                      {scate, scate, keyword, containsPattern(keyword), page.limit, page.offset});
}

json shopInfo(Context& ctx, Request& req) {
  std::string id = req.nonEmpty("shop_id", "缺少商家编号");
  auto shop = ctx.db.row(std::string("SELECT ") + kShopColumns + " FROM food_shops WHERE shop_id = ?", {id});
  if (!shop) refuse("商家不存在");
  auto cates = json::array();
  // One dish query runs per category; a category without dishes still appears, with an empty goods
  // list.
  for (const auto& cate : ctx.db.query("SELECT id, cate_name FROM food_cates WHERE shop_id = ? ORDER BY pos", {id})) {
    auto dishes = ctx.db.query(
        "SELECT goods_id, name, picture, posted_price, price FROM food_goods WHERE cate_id = ? ORDER BY pos",
        {cate["id"].get<int64_t>()});
    cates.push_back({{"cate_name", cate["cate_name"]}, {"goods", std::move(dishes)}});
  }
  return {{"shop_info", *shop}, {"goods", std::move(cates)}};
}

}  // namespace

void addFoodRoutes(Router& router, Context& ctx) {
  addRoutes(router, ctx, "/api/qvtm_app_api/",
            {
                {"shopOpen", shopOpen, Signing::kUnsigned},
                {"getScates", categories},
                {"getShops", shops},
                {"getShopsInfo", shopInfo},
            });
}

}  // namespace sandbox
