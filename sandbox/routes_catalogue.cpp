// Goods lists, categories, goods detail, the home carousel and advertisements, search, barcode
// lookup, nearby merchants and the start-up image.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "context.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

constexpr size_t kNearbyCount = 15;
constexpr double kNearbyRadiusKm = 5.0;

// Every ordering ends in "pos, _id", so goods that tie on popularity, sales or price keep a fixed
// order and LIMIT/OFFSET pages neither repeat nor skip rows; the chosen text is spliced into the
// SQL, not bound.
std::string goodsOrder(const Request& req) {
  return orderFor(req, "pos, _id",
                  {{"renqi", "renqi DESC, pos, _id"},
                   {"number", "sales_volume DESC, pos, _id"},
                   {"minmoney", "g_price ASC, pos, _id"},
                   {"maxmoney", "g_price DESC, pos, _id"}});
}

// Flash-sale windows are kept relative to the reply: the start of the current hour plus the offset.
std::string windowText(Context& ctx, const json& offset) {
  // A null or non-integer offset gives an empty text, so goods without a flash-sale window show
  // blank begintime and endtime.
  if (!offset.is_number_integer()) return "";
  // The clock is floored to a whole hour: with now at 7350 s, 7350 / 3600 floors to 2, giving
  // 7200, and an offset of 1800 then yields the time text for 9000 s.
  double hour = std::floor(ctx.clock.now() / 3600) * 3600;
  return wallClockText(hour + static_cast<double>(offset.get<int64_t>()));
}

// The list, detail and search queries all select these columns, so goodsJson always finds
// begin_offset, end_offset, sales_volume and pos; productDetail adds g_note after them.
constexpr const char* kGoodsColumns =
    "_id, g_type_id, g_name, g_img, g_yprice, g_price, g_code, g_integral, g_num, g_unit, g_size, g_color, "
    "sales_volume, begin_offset, end_offset, shop_id, pos";

// branch_id and parent_user_id are fixed values, sales_volume and pos are sent as strings, and the
// two offsets become clock texts through windowText.
json goodsJson(Context& ctx, const json& row) {
  return {{"_id", row["_id"]},
          {"branch_id", "1"},
          {"g_type_id", row["g_type_id"]},
          {"parent_user_id", ""},
          {"g_name", row["g_name"]},
          {"g_img", row["g_img"]},
          {"g_yprice", row["g_yprice"]},
          {"g_price", row["g_price"]},
          {"g_code", row["g_code"]},
          {"g_integral", row["g_integral"]},
          {"g_num", row["g_num"]},
          {"g_unit", row["g_unit"]},
          {"g_size", row["g_size"]},
          {"g_color", row["g_color"]},
          {"begintime", windowText(ctx, row["begin_offset"])},
          {"endtime", windowText(ctx, row["end_offset"])},
          {"sales_volume", std::to_string(row["sales_volume"].get<int64_t>())},
          {"sort", std::to_string(row["pos"].get<int64_t>())},
          {"shop_id", row["shop_id"]}};
}

// Only g_t_name, type_img, pid and _id come from the row; the branch and parent members are fixed.
json classJson(const json& row) {
  return {{"_id", row["_id"]},       {"parent_user_id", ""},         {"branch_id", "1"}, {"branch_address", ""},
          {"g_t_name", row["g_t_name"]}, {"type_img", row["type_img"]}, {"pid", row["pid"]}};
}

// The typeid filter and the page limit and offset are bound as parameters; only the ordering text
// from goodsOrder is spliced in.
json products(Context& ctx, Request& req) {
  std::string typeId = req.nonEmpty("typeid", "缺少商品分类");
  std::string order = goodsOrder(req);
  auto page = req.page();
  auto list = json::array();
  for (const auto& row : ctx.db.query(std::string("SELECT ") + kGoodsColumns +
                                          " FROM goods WHERE g_type_id = ? ORDER BY " + order + " LIMIT ? OFFSET ?",
                                      {typeId, page.limit, page.offset}))
    list.push_back(goodsJson(ctx, row));
  return listReply("products", std::move(list), "暂无商品", page.offset);
}

// Lists the categories whose pid equals typeid, so one typeid yields the children of that category
// in pos order.
json productTypes(Context& ctx, Request& req) {
  std::string typeId = req.nonEmpty("typeid", "缺少商品分类");
  auto list = json::array();
  for (const auto& row :
       ctx.db.query("SELECT _id, pid, g_t_name, type_img FROM ptypes WHERE pid = ? ORDER BY pos", {typeId}))
    list.push_back(classJson(row));
  return listReply("types", std::move(list), "暂无分类");
}

json productDetail(Context& ctx, Request& req) {
  std::string id = req.nonEmpty("productid", "缺少商品编号");
  // g_note is selected beside the shared columns because goodsJson does not carry it.
  auto row = ctx.db.row(std::string("SELECT ") + kGoodsColumns + ", g_note FROM goods WHERE _id = ?", {id});
  if (!row) refuse("商品不存在或已下架");
  // goodsJson is reused so the window texts match the lists; the reply then renames members, e.g.
  // g_price becomes price and g_integral becomes discount.
  json g = goodsJson(ctx, *row);
  // The detail names some members differently from the lists.
  return ok("获取成功", {{"products",
                          {{"_id", g["_id"]},
                           {"g_type_id", g["g_type_id"]},
                           {"name", g["g_name"]},
                           {"note", (*row)["g_note"]},
                           {"g_yprice", g["g_yprice"]},
                           {"price", g["g_price"]},
                           {"color", g["g_color"]},
                           {"size", g["g_size"]},
                           {"discount", g["g_integral"]},
                           {"img", g["g_img"]},
                           {"shop_id", g["shop_id"]},
                           {"g_num", g["g_num"]},
                           {"unit", g["g_unit"]},
                           {"begintime", g["begintime"]},
                           {"endtime", g["endtime"]}}}});
}

json carousel(Context& ctx, Request&) {
  // The rows go out as they are, in pos order, inside a bare status/info object rather than
  // through ok().
  auto list = ctx.db.query("SELECT id, imgs, find, types, note, bespeakid, theid FROM carousel ORDER BY pos");
  return {{"status", "y"}, {"info", list}};
}

json homeAds(Context& ctx, Request&) {
  json ads = json::object();
  // Ads are keyed by slot text; if two rows share a slot, the one read later overwrites the
  // earlier.
  for (const auto& row : ctx.db.query("SELECT slot, img FROM home_ads ORDER BY slot"))
    ads[row["slot"].get<std::string>()] = row["img"];
  return {{"status", "y"}, {"info", ads}};
}

json tourismTypes(Context& ctx, Request& req) {
  std::string typeId = req.nonEmpty("typeid", "缺少分类");
  auto list = ctx.db.query("SELECT name, bespeakid FROM tourism_types WHERE typeid = ? ORDER BY pos", {typeId});
  // Unlike the list routes, an empty result is refused here instead of returned as an empty list.
  if (list.empty()) refuse("暂无分类");
  return {{"status", "y"}, {"info", list}};
}

json nearby(Context& ctx, Request& req) {
  std::string coord = req.nonEmpty("coord", "缺少坐标");
  // "lng,lat" as decimal numbers.
  size_t comma = coord.find(',');
  char* end = nullptr;
  double lng = std::strtod(coord.c_str(), &end);
  bool okLng = comma != std::string::npos && end == coord.c_str() + comma;
  // The latitude is only parsed when the longitude ended at the comma; otherwise 0 is used and the
  // check below refuses anyway.
  double lat = okLng ? std::strtod(coord.c_str() + comma + 1, &end) : 0;
  // "120.1," needs the explicit comma + 1 check, since strtod on the empty rest reads nothing yet
  // leaves end at the string's end; isfinite rejects "inf" and "nan", which strtod accepts.
  if (!okLng || end != coord.c_str() + coord.size() || comma + 1 == coord.size() || !std::isfinite(lng) ||
      !std::isfinite(lat) || std::fabs(lng) > 180 || std::fabs(lat) > 90)
    refuse("坐标格式错误，应为“经度,纬度”");

  struct Near {
    double km;
    json row;
  };
  std::vector<Near> found;
  // Distances use a flat approximation: the longitude gap is scaled by the cosine of the caller's
  // latitude and the Earth radius is 6371 km.
  const double kRad = M_PI / 180;
  for (auto& row : ctx.db.query(
           "SELECT s.id, s.bespeakid, s.name, s.bimgs_url, s.address, s.mobile, s.discount, s.oldprice, s.newprice, "
           "s.note, s.area, s.pos, s.preferential, s.lng, s.lat FROM sellers s")) {
    double dLng = (row["lng"].get<double>() - lng) * kRad * std::cos(lat * kRad);
    double dLat = (row["lat"].get<double>() - lat) * kRad;
    // At latitude 30, a seller 0.05° of longitude away gives 0.05 × 0.01745 × 0.866 × 6371 ≈ 4.81
    // km, inside the 5 km radius.
    double km = std::sqrt(dLng * dLng + dLat * dLat) * 6371.0;
    if (km <= kNearbyRadiusKm) found.push_back({km, std::move(row)});
  }
  // Equal distances fall back to the id compared as text, so the order is stable, though "10"
  // sorts before "9".
  std::sort(found.begin(), found.end(), [](const Near& a, const Near& b) {
    return a.km != b.km ? a.km < b.km : a.row["id"].get<std::string>() < b.row["id"].get<std::string>();
  });
  // The cut to 15 happens after sorting, so the closest sellers within the radius are the ones
  // kept.
  if (found.size() > kNearbyCount) found.resize(kNearbyCount);
  auto list = json::array();
  for (const auto& n : found) {
    const json& r = n.row;
    // _id and branch_id both carry the seller id, lbs_id prefixes it with "L", and the distance in
    // km is formatted with moneyText.
    list.push_back({{"_id", r["id"]},
                    {"bespeakid", r["bespeakid"]},
                    {"branch_id", r["id"]},
                    {"branch_name", r["name"]},
                    {"branch_title", r["name"]},
                    {"bimgs_url", r["bimgs_url"]},
                    {"branch_address", r["address"]},
                    {"branch_tel", r["mobile"]},
                    {"discount", r["discount"]},
                    {"lbs_id", "L" + r["id"].get<std::string>()},
                    {"newprice", moneyText(r["newprice"].get<double>())},
                    {"note", r["note"]},
                    {"oldprice", moneyText(r["oldprice"].get<double>())},
                    {"parent_user_id", ""},
                    {"shop_area", r["area"]},
                    {"shop_order", std::to_string(r["pos"].get<int64_t>())},
                    {"staff_number", ""},
                    {"status", "1"},
                    {"tehui", std::to_string(r["preferential"].get<int64_t>())},
                    {"types", r["bespeakid"]},
                    {"distance", moneyText(n.km)}});
  }
  return listReply("shop", std::move(list), "附近暂无商家");
}

json searchCount(Context& ctx, Request& req) {
  // The nonEmpty check refuses a missing or empty name before searchTerm builds the pattern.
  req.nonEmpty("name", "没有搜索内容");
  std::string pattern = containsPattern(searchTerm(req, "name"));
  // Both counts use the same pattern, with backslash declared as the LIKE escape character.
  auto goods = ctx.db.row("SELECT COUNT(*) AS n FROM goods WHERE g_name LIKE ? ESCAPE '\\'", {pattern});
  auto shops = ctx.db.row("SELECT COUNT(*) AS n FROM sellers WHERE name LIKE ? ESCAPE '\\'", {pattern});
  return ok("搜索成功", {{"product_num", (*goods)["n"]}, {"shop_num", (*shops)["n"]}});
}

json searchList(Context& ctx, Request& req) {
  req.nonEmpty("name", "没有搜索内容");
  std::string pattern = containsPattern(searchTerm(req, "name"));
  std::string type = req.text("type");
  // type must be exactly "product" or "shop"; an empty type is refused too.
  if (type != "product" && type != "shop") refuse("搜索类型应为 product 或 shop");
  auto page = req.page();
  auto list = json::array();
  if (type == "product") {
    // Goods are ordered by renqi, then _id, and shops by renqi, then id, so ties keep a fixed
    // order between pages.
    for (const auto& row :
         ctx.db.query(std::string("SELECT ") + kGoodsColumns +
                          " FROM goods WHERE g_name LIKE ? ESCAPE '\\' ORDER BY renqi DESC, _id LIMIT ? OFFSET ?",
                      {pattern, page.limit, page.offset}))
      list.push_back(goodsJson(ctx, row));
  } else {
    for (const auto& row : ctx.db.query(
             "SELECT * FROM sellers WHERE name LIKE ? ESCAPE '\\' ORDER BY renqi DESC, id LIMIT ? OFFSET ?",
             {pattern, page.limit, page.offset}))
      list.push_back(sellerJson(row));
  }
  return listReply("select", std::move(list), type == "product" ? "没有找到相关商品" : "没有找到相关店铺", page.offset);
}

json barcode(Context& ctx, Request& req) {
  std::string code = req.nonEmpty("code", "未扫描到正确的商品条形码");
  // The code must match g_code exactly; only the goods _id is returned.
  auto row = ctx.db.row("SELECT _id FROM goods WHERE g_code = ?", {code});
  if (!row) refuse("未找到该条形码对应的商品");
  return ok("扫描成功", {{"product", (*row)["_id"]}});
}

json startImage(Context& ctx, Request&) {
  auto row =
      ctx.db.row("SELECT bespeak_id, link_id, imgurl, show_time, link_type FROM start_images ORDER BY id LIMIT 1");
  if (!row) refuse("暂无启动图片");
  return ok("获取成功", {{"data", *row}});
}

}  // namespace

void addCatalogueRoutes(Router& router, Context& ctx) {
  // Each handler is registered under the "/app/" prefix with the path given beside it.
  addRoutes(router, ctx, "/app/",
            {
                {"products_app/products", products},
                {"products_app/product_type", productTypes},
                {"products_app/product_detail", productDetail},
                {"carousel_figure/home_carousel_figure", carousel},
                {"advertising/home_ad", homeAds},
                {"bespeaks/tourism_type", tourismTypes},
                {"trader/nearby", nearby},
                {"select/select_count", searchCount},
                {"select/select_list", searchList},
                {"select/select_code", barcode},
                {"start_imgs", startImage},
            });
}

}  // namespace sandbox
