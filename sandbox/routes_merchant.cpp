// Merchant lists by category, a merchant's data and set meals, discount merchants and the offers of
// the reservation services.

#include "context.h"
#include "router.h"

namespace sandbox {

using nlohmann::json;

// Outside the anonymous namespace, so other files can use it too. Copies fourteen columns under
// their own names from a SELECT * row of sellers.
json sellerJson(const json& row) {
  return {{"id", row["id"]},           {"name", row["name"]},       {"bimgs_url", row["bimgs_url"]},
          {"address", row["address"]}, {"mobile", row["mobile"]},   {"discount", row["discount"]},
          {"oldprice", row["oldprice"]}, {"newprice", row["newprice"]}, {"note", row["note"]},
          {"imgs", row["imgs"]},       {"type", row["type"]},       {"price", row["price"]},
          {"shop_id", row["shop_id"]}, {"bespeakid", row["bespeakid"]}};
}

namespace {

json sellerPage(const json& rows, const std::string& emptyInfo, const Request::Page& page) {
  auto list = json::array();
  for (const auto& row : rows) list.push_back(sellerJson(row));
  // page.offset goes on to listReply together with the message for an empty page.
  return listReply("shop", std::move(list), emptyInfo, page.offset);
}

// The two cinemas with categories of their own are movie merchants found by their names.
std::string cinemaOf(const std::string& bespeakid) {
  if (bespeakid == "956") return "保利影院";
  if (bespeakid == "957") return "越界影院";
  // Any other category returns empty text, and sellers then treats it as an ordinary bespeakid.
  return {};
}

json sellers(Context& ctx, Request& req) {
  std::string bespeakid = req.nonEmpty("bespeakid", "缺少商家分类");
  auto page = req.page();
  // These two categories list the merchant of that name filed under '969', not merchants whose
  // bespeakid matches.
  if (std::string cinema = cinemaOf(bespeakid); !cinema.empty())
    return sellerPage(
        ctx.db.query("SELECT * FROM sellers WHERE bespeakid = '969' AND name = ? ORDER BY pos, id LIMIT ? OFFSET ?",
                     {cinema, page.limit, page.offset}),
        "暂无商家", page);
  // Ordered by pos, then id, so merchants with equal pos keep a fixed order across pages.
  return sellerPage(ctx.db.query("SELECT * FROM sellers WHERE bespeakid = ? ORDER BY pos, id LIMIT ? OFFSET ?",
                                 {bespeakid, page.limit, page.offset}),
                    "暂无商家", page);
}

json preferential(Context& ctx, Request& req) {
  auto page = req.page();
  std::string type = req.text("type");
  // An empty type lists the discount merchants of every category.
  return sellerPage(ctx.db.query("SELECT * FROM sellers WHERE preferential = 1 AND (? = '' OR bespeakid = ?) "
                                 "ORDER BY renqi DESC, id LIMIT ? OFFSET ?",
                                 {type, type, page.limit, page.offset}),
                    "暂无特惠商家", page);
}

json sellerData(Context& ctx, Request& req) {
  std::string id = req.nonEmpty("shopid", "缺少商家编号");
  // Looked up with the id text as sent, and a missing merchant is refused rather than answered
  // empty.
  auto row = ctx.db.row("SELECT * FROM sellers WHERE id = ?", {id});
  if (!row) refuse("商家不存在");
  return ok("获取成功", {{"shop", sellerJson(*row)}});
}

json setMeals(Context& ctx, Request& req) {
  std::string shopId = req.nonEmpty("shopid", "缺少商家编号");
  // bespeakid must be present and non-empty, but it plays no part in the query.
  req.nonEmpty("bespeakid", "缺少商家分类");
  // An unknown shop is refused, while a known shop with no set meals gets the empty-list reply.
  if (!ctx.db.row("SELECT id FROM sellers WHERE id = ?", {shopId})) refuse("商家不存在");
  auto list = ctx.db.query("SELECT id, name, imgs, note, oldprice, price FROM set_meals WHERE shop_id = ? ORDER BY pos",
                           {shopId});
  // Set meals are not paged; every one of the shop's rows is returned in pos order.
  return listReply("bespeaks", std::move(list), "该商家暂无套餐");
}

json serviceOffers(Context& ctx, Request& req) {
  std::string bespeakid = req.nonEmpty("bespeakid", "缺少服务分类");
  // The ORDER BY text is one of these fixed fragments, picked by orderFor with "o.pos, o.id" as
  // the fallback. Each ends in o.id so ties keep their order across pages.
  std::string order = orderFor(req, "o.pos, o.id",
                               {{"newest", "o.listed_days_ago, o.id"},
                                {"minmoney", "o.price ASC, o.id"},
                                {"maxmoney", "o.price DESC, o.id"}});
  auto page = req.page();
  auto list = json::array();
  // Each offer is joined to its seller for the picture, address and phone shown with it.
  for (const auto& row : ctx.db.query(
           "SELECT o.id, o.name, o.imgs, o.note, o.price, o.oldprice, o.shop_id, o.bespeakid, s.bimgs_url, s.address, "
           "s.mobile FROM offers o JOIN sellers s ON s.id = o.shop_id WHERE o.bespeakid = ? ORDER BY " +
               order + " LIMIT ? OFFSET ?",
           {bespeakid, page.limit, page.offset}))
    list.push_back({{"id", row["id"]},
                    {"name", row["name"]},
                    {"bimgs_url", row["bimgs_url"]},
                    {"address", row["address"]},
                    {"mobile", row["mobile"]},
                    {"discount", ""},
                    {"oldprice", row["oldprice"]},
                    {"newprice", row["price"]},
                    {"note", row["note"]},
                    {"imgs", row["imgs"]},
                    {"type", "1"},
                    {"price", moneyText(row["price"].get<double>())},
                    {"shop_id", row["shop_id"]},
                    {"bespeakid", row["bespeakid"]}});
  return listReply("bespeaks", std::move(list), "暂无服务", page.offset);
}

}  // namespace

void addMerchantRoutes(Router& router, Context& ctx) {
  // All five merchant routes sit under "/app/" with no signing mode or size cap of their own.
  addRoutes(router, ctx, "/app/",
            {
                {"bespeaks/seller", sellers},
                {"bespeaks/seller_data", sellerData},
                {"bespeaks/set_meal", setMeals},
                {"bespeaks/newset_meal", serviceOffers},
                {"preferential/shops", preferential},
            });
}

}  // namespace sandbox
