// The member's two server-side carts: cash goods and points-mall goods. A line leaves its cart when it
// is ordered; it stays tied to that order, so ordering the same lines again reaches the same order.

#include "context.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

constexpr int64_t kMaxCount = 999;
constexpr int64_t kMaxLines = 100;
enum CartKind : int64_t { kCashCart = 1, kPointsCart = 2 };

CartKind cartKind(const Request& req) {
  std::string type = req.text("type");
  if (type.empty()) return kCashCart;
  if (type == "2") return kPointsCart;
  refuse("购物车类型无效");
}

int64_t countField(const Request& req) { return wholeField(req, "num", 1, kMaxCount, "购买数量应为 1 到 999"); }

// Counts above the stock are refused with what is left.
void checkStock(const json& goods, int64_t count) {
  int64_t stock = goods["g_num"];
  if (stock <= 0) refuse("「" + goods["g_name"].get<std::string>() + "」已售罄");
  if (count > stock) refuse("库存不足，最多可购买" + std::to_string(stock) + "件");
}

// The member's line that is still in a cart.
json ownLine(Context& ctx, int64_t memberId, const Request& req) {
  std::string id = req.required("cart_id");
  if (!isDecimalId(id)) refuse("购物车编号无效");
  auto line = ctx.db.row(
      "SELECT c.id, c.num, g.g_name, g.g_num FROM cart_lines c JOIN goods g ON g._id = c.goods_id "
      "WHERE c.id = ? AND c.member_id = ? AND c.order_id IS NULL",
      {std::stoll(id), memberId});
  if (!line) refuse("购物车中没有这件商品");
  return *line;
}

json addLine(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string goodsId = req.nonEmpty("product_id", "缺少商品编号");
  int64_t count = countField(req);
  CartKind kind = cartKind(req);
  auto goods = ctx.db.row("SELECT _id, g_name, g_num, CAST(g_integral AS INTEGER) AS points FROM goods WHERE _id = ?",
                          {goodsId});
  if (!goods) refuse("商品不存在或已下架");
  if (kind == kPointsCart && (*goods)["points"].get<int64_t>() <= 0) refuse("该商品不能用积分兑换");
  ctx.db.transaction([&] {
    // The same goods added again joins its line.
    auto line = ctx.db.row(
        "SELECT id, num FROM cart_lines WHERE member_id = ? AND goods_id = ? AND kind = ? AND order_id IS NULL",
        {memberId, goodsId, int64_t{kind}});
    int64_t total = count + (line ? (*line)["num"].get<int64_t>() : 0);
    if (total > kMaxCount) refuse("购物车中这件商品最多 999 件");
    checkStock(*goods, total);
    if (line) {
      ctx.db.run("UPDATE cart_lines SET num = ? WHERE id = ?", {total, (*line)["id"].get<int64_t>()});
      return;
    }
    auto lines =
        ctx.db.row("SELECT COUNT(*) AS n FROM cart_lines WHERE member_id = ? AND order_id IS NULL", {memberId});
    if ((*lines)["n"].get<int64_t>() >= kMaxLines) refuse("购物车已满，请先结算或删除部分商品");
    ctx.db.run("INSERT INTO cart_lines(member_id, goods_id, kind, num, created_at) VALUES(?, ?, ?, ?, ?)",
               {memberId, goodsId, int64_t{kind}, count, ctx.clock.now()});
  });
  return ok(kind == kPointsCart ? "已加入积分购物车" : "已加入购物车");
}

json changeCount(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  int64_t count = countField(req);
  ctx.db.transaction([&] {
    json line = ownLine(ctx, memberId, req);
    checkStock(line, count);
    ctx.db.run("UPDATE cart_lines SET num = ? WHERE id = ?", {count, line["id"].get<int64_t>()});
  });
  return ok("修改成功");
}

json deleteLines(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string text = req.required("cart_id");
  if (text.empty()) refuse("请选择要删除的商品");
  // Ids the member no longer has (deleted before, or ordered) are passed over; only the member's own
  // lines still in a cart are deleted.
  int64_t deleted = 0;
  ctx.db.transaction([&] {
    for (int64_t id : idList(text, "购物车编号无效"))
      deleted +=
          ctx.db.run("DELETE FROM cart_lines WHERE id = ? AND member_id = ? AND order_id IS NULL", {id, memberId});
  });
  if (deleted == 0) refuse("购物车中没有这些商品");
  return ok("删除成功");
}

json cartList(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  CartKind kind = cartKind(req);
  auto list = json::array();
  for (const auto& row :
       ctx.db.query("SELECT c.id, c.num, g._id, g.g_name, g.g_img, g.g_price, CAST(g.g_integral AS REAL) AS points "
                    "FROM cart_lines c JOIN goods g ON g._id = c.goods_id "
                    "WHERE c.member_id = ? AND c.kind = ? AND c.order_id IS NULL ORDER BY c.id DESC",
                    {memberId, int64_t{kind}}))
    // Colour and size are chosen on the goods page but not sent with the line, so none is known here.
    list.push_back({{"id", std::to_string(row["id"].get<int64_t>())},
                    {"gift_id", row["_id"]},
                    {"name", row["g_name"]},
                    {"img", row["g_img"]},
                    {"num", row["num"]},
                    {"price", row["g_price"]},
                    {"integral", row["points"]},
                    {"color", ""},
                    {"size", ""}});
  return listReply("cart", std::move(list), "购物车为空");
}

}  // namespace

void addCartRoutes(Router& router, Context& ctx) {
  addRoutes(router, ctx, "/app/cart/",
            {
                {"inst_cart_product", addLine},
                {"upd_cart", changeCount},
                {"del_cart", deleteLines},
                {"cart_list", cartList},
            });
}

}  // namespace sandbox
