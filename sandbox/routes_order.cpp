// Orders of goods: from the carts (cash or points), flash sales and limited offers, takeaway food, paying
// an unpaid order again, and the member's order list and detail. Amounts come from the sandbox's own
// records wherever it has them; a takeaway's amount is the one the request carries.

#include <cmath>

#include "orders.h"
#include "payment.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

// 100000 yuan in cents is 10,000,000, the most a takeaway may state.
constexpr int64_t kMaxFoodCents = 100000 * 100;
// Counted in characters through characterCount wherever notes are checked.
constexpr size_t kMaxNoteChars = 2000;

// Rounds to the nearest cent, so 19.99 × 100 = 1998.999… becomes 1999 rather than truncating to
// 1998.
int64_t centsOf(double yuan) { return std::llround(yuan * 100); }

int pickUpField(const Request& req) {
  // Only 1 or 2 are accepted. With 1, flashOrder requires an address, and foodOrder always stores
  // 1.
  return static_cast<int>(wholeField(req, "pick_up_status", 1, 2, "配送方式无效"));
}

std::string payStatusOf(const json& order) {
  if (!order["paid_at"].is_null()) return kPaid;
  // A set paid_at wins. An unpaid cash-on-delivery order reads as kPayOnDelivery, and any other
  // unpaid order as kUnpaid.
  return order["pay_type"].get<int64_t>() == kCashOnDelivery ? kPayOnDelivery : kUnpaid;
}

// Takes `count` of the goods from its stock, or refuses when there is not that much left.
void takeStock(Context& ctx, const json& goods, int64_t count) {
  // The WHERE keeps stock from going below zero: the row changes only when g_num covers count. Two
  // orders racing for the last units cannot both succeed, and sales_volume grows by the same
  // count.
  if (ctx.db.run("UPDATE goods SET g_num = g_num - ?1, sales_volume = sales_volume + ?1 WHERE _id = ?2 AND g_num >= ?1",
                 {count, goods["_id"].get<std::string>()}) == 1)
    return;
  // Re-reads stock only to word the refusal. With 0 left the goods is sold out; with 3 left and 5
  // asked, the message offers 3.
  int64_t left = (*ctx.db.row("SELECT g_num FROM goods WHERE _id = ?", {goods["_id"].get<std::string>()}))["g_num"];
  if (left <= 0) refuse("「" + goods["g_name"].get<std::string>() + "」已售罄");
  refuse("「" + goods["g_name"].get<std::string>() + "」库存不足，最多可购买" + std::to_string(left) + "件");
}

std::string goodsSubject(const std::vector<OrderLine>& lines) {
  // Needs at least one line. Three lines named A, B and C give "A 等3种商品".
  std::string subject = lines.front().name;
  if (lines.size() > 1) subject += " 等" + std::to_string(lines.size()) + "种商品";
  return subject;
}

// An order of cart lines. Lines already ordered together in one unpaid order lead back to that
// order (the payment screen asks again when the member switches payment services), now with the new
// pay type; lines of different orders, or of a paid one, are refused.
json addOrder(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  int payType = payTypeField(req, {kCashOnDelivery, kWechatPay, kAlipay, kPoints});
  int pickUp = pickUpField(req);
  std::string addressId = req.nonEmpty("addressid", "您未选择购买商品的收货地址");
  // cart_ids must be present; idList turns it into numbers and refuses a bad one with the given
  // message.
  std::vector<int64_t> ids = idList(req.nonEmpty("cart_ids", "您未选择购买的商品"), "购物车编号无效");
  std::string pstime = boundedText(req, "pstime", 32, "送货时间格式错误");
  std::string note = boundedText(req, "note", kMaxNoteChars, "备注不能超过2000个字");
  // The address must belong to the member and is copied before the transaction opens.
  Delivery delivery = ownAddress(ctx, memberId, addressId);

  int64_t orderId = 0;
  ctx.db.transaction([&] {
    std::vector<json> lines;
    std::optional<int64_t> orderedIn;
    bool anyFree = false;
    for (int64_t id : ids) {
      // Each cart line must belong to this member, joined to its goods for price, points and
      // stock.
      auto line = ctx.db.row(
          "SELECT c.kind, c.num, c.order_id, g._id, g.g_name, g.g_img, g.g_price, CAST(g.g_integral AS INTEGER) AS "
          "points "
          "FROM cart_lines c JOIN goods g ON g._id = c.goods_id WHERE c.id = ? AND c.member_id = ?",
          {id, memberId});
      if (!line) refuse("购物车中没有这件商品：" + std::to_string(id));
      // A null order_id marks a line not yet ordered. The others must all share one order, or the
      // request is refused.
      if ((*line)["order_id"].is_null()) {
        anyFree = true;
      } else {
        int64_t in = (*line)["order_id"];
        if (orderedIn && *orderedIn != in) refuse("这些商品已分别下单，请在我的订单中支付");
        orderedIn = in;
      }
      lines.push_back(std::move(*line));
    }
    // Every line already sits in one order: this is the repeat from the payment screen, which
    // reuses that order instead of creating another.
    if (orderedIn) {
      if (anyFree) refuse("部分商品已下单，请在我的订单中支付");
      auto order = ctx.db.row("SELECT paid_at FROM orders WHERE id = ?", {*orderedIn});
      if (!(*order)["paid_at"].is_null()) refuse("该订单已支付");
      // Points orders are paid at creation, so an existing order cannot switch to points.
      if (payType == kPoints) refuse("这些商品已下单，请在我的订单中支付");
      ctx.db.run("UPDATE orders SET pay_type = ? WHERE id = ?", {int64_t{payType}, *orderedIn});
      orderId = *orderedIn;
      return;
    }

    // Chooses which cart kind every line must come from.
    int64_t wantKind = payType == kPoints ? 2 : 1;  // the points cart, the cash cart
    NewOrder order{.memberId = memberId,
                   .kind = payType == kPoints ? "points" : "goods",
                   .payType = payType,
                   .pickUp = pickUp,
                   .delivery = delivery,
                   .pstime = pstime,
                   .note = note};
    for (const json& line : lines) {
      if (line["kind"].get<int64_t>() != wantKind)
        refuse(payType == kPoints ? "积分订单只能包含积分购物车的商品" : "积分购物车的商品只能用积分兑换");
      int64_t count = line["num"];
      // Stock is taken line by line inside the transaction, before the totals are added up.
      takeStock(ctx, line, count);
      OrderLine l{line["_id"], line["g_name"], line["g_img"], count, 0, 0};
      // Totals are per line. Two units at 12.50 give 1250 × 2 = 2500 cents, and two units at 30
      // points give 60 points.
      if (payType == kPoints)
        l.points = line["points"].get<int64_t>() * count;
      else
        l.cents = centsOf(line["g_price"].get<double>()) * count;
      order.cents += l.cents;
      order.points += l.points;
      order.num += count;
      order.lines.push_back(std::move(l));
    }
    // integral is kept as text and cast both ways. With a balance of "500", a 300-point order
    // leaves "200"; a 600-point order changes no row and is refused.
    if (payType == kPoints && ctx.db.run("UPDATE members SET integral = CAST(CAST(integral AS INTEGER) - ?1 AS TEXT) "
                                         "WHERE id = ?2 AND CAST(integral AS INTEGER) >= ?1",
                                         {order.points, memberId}) != 1)
      refuse("积分不足，需要" + std::to_string(order.points) + "积分");
    order.subject = goodsSubject(order.lines);
    order.body = payType == kPoints ? "青禾生活积分商城兑换" : "青禾生活商城订单";
    orderId = insertOrder(ctx, order);
    // Marks the cart lines with their order, so a repeated request takes the reuse branch above.
    for (int64_t id : ids) ctx.db.run("UPDATE cart_lines SET order_id = ? WHERE id = ?", {orderId, id});
  });
  // Built after the transaction, from the stored order rather than the request.
  return payReply(ctx, orderId, payType == kPoints ? "兑换成功" : "下单成功");
}

// A flash-sale or limited-offer goods bought straight away, inside its sale window.
json flashOrder(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  int payType = payTypeField(req, {kCashOnDelivery, kWechatPay, kAlipay});
  int pickUp = pickUpField(req);
  // Quantity must be a whole number from 1 to 99.
  int64_t count = wholeField(req, "number", 1, 99, "购买数量应为 1 到 99");
  std::string goodsId = req.nonEmpty("productid", "缺少商品编号");
  std::string addressId = req.text("addressid");
  // The address is needed only for pick-up status 1. Otherwise an absent address gives an empty
  // Delivery.
  if (pickUp == 1 && addressId.empty()) refuse("您未选择购买商品的收货地址");
  Delivery delivery = addressId.empty() ? Delivery{} : ownAddress(ctx, memberId, addressId);
  std::string pstime = boundedText(req, "pstime", 32, "送货时间格式错误");
  std::string note = boundedText(req, "note", kMaxNoteChars, "备注不能超过2000个字");

  auto goods = ctx.db.row(
      "SELECT _id, g_type_id, g_name, g_img, g_price, begin_offset, end_offset FROM goods WHERE _id = ?", {goodsId});
  if (!goods) refuse("商品不存在或已下架");
  if ((*goods)["g_type_id"] != "824" && (*goods)["g_type_id"] != "673") refuse("该商品不参加限时抢购");
  // Sale windows are kept relative to the current hour, as the lists show them.
  double now = ctx.clock.now(), hour = std::floor(now / 3600) * 3600;
  if ((*goods)["begin_offset"].is_number() && now < hour + (*goods)["begin_offset"].get<double>())
    refuse("抢购尚未开始");
  if ((*goods)["end_offset"].is_number() && now > hour + (*goods)["end_offset"].get<double>()) refuse("抢购已结束");

  int64_t orderId = 0;
  ctx.db.transaction([&] {
    // Only the stock change and the insert run in the transaction; the window checks above read
    // the goods row before it opens.
    takeStock(ctx, *goods, count);
    OrderLine line{
        goodsId, (*goods)["g_name"], (*goods)["g_img"], count, centsOf((*goods)["g_price"].get<double>()) * count, 0};
    orderId = insertOrder(ctx, {.memberId = memberId,
                                .kind = "flash",
                                .payType = payType,
                                .pickUp = pickUp,
                                .delivery = delivery,
                                .pstime = pstime,
                                .note = note,
                                .subject = goodsSubject({line}),
                                .body = "青禾生活限时抢购",
                                .cents = line.cents,
                                .num = count,
                                .lines = {line}});
  });
  return payReply(ctx, orderId, "下单成功");
}

// A takeaway: the dishes are listed in the note and their amount is the one the client sends.
json foodOrder(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string note = req.nonEmpty("note", "订单内容不能为空");
  if (characterCount(note) > kMaxNoteChars) refuse("订单内容不能超过2000个字");
  // parseCents must accept the money text, and the result may not exceed 10,000,000 cents.
  auto cents = parseCents(req.required("money"));
  if (!cents || *cents > kMaxFoodCents) refuse("订单金额无效");
  int payType = payTypeField(req, {kWechatPay, kAlipay});

  Delivery delivery = ownAddress(ctx, memberId, req.nonEmpty("addressid", "您未选择购买商品的收货地址"));
  // placeOrder wraps the insert in its own transaction. A takeaway has no order lines and a num of
  // 1.
  int64_t orderId = placeOrder(ctx, {.memberId = memberId,
                                     .kind = "food",
                                     .payType = payType,
                                     .pickUp = 1,
                                     .delivery = delivery,
                                     .note = note,
                                     .subject = "外卖订单",
                                     .body = "青禾生活外卖",
                                     .cents = *cents,
                                     .num = 1});
  return payReply(ctx, orderId, "下单成功");
}

json payAgain(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string id = req.required("order_id");
  if (!isDecimalId(id)) refuse("订单编号无效");
  int payType = payTypeField(req, {kWechatPay, kAlipay});
  ctx.db.transaction([&] {
    // Another member's order is refused as if it did not exist.
    auto order = ctx.db.row("SELECT paid_at FROM orders WHERE id = ? AND member_id = ?", {std::stoll(id), memberId});
    if (!order) refuse("订单不存在");
    if (!(*order)["paid_at"].is_null()) refuse("该订单已支付，无需重复支付");
    // Only the pay type changes; the amount, code and subject stay as first stored.
    ctx.db.run("UPDATE orders SET pay_type = ? WHERE id = ?", {int64_t{payType}, std::stoll(id)});
  });
  return payReply(ctx, std::stoll(id), "请完成支付");
}

json orderList(Context& ctx, Request& req) {
  // Here the member comes from the "id" field.
  int64_t memberId = memberIdOf(ctx, req, "id");
  auto page = req.page();
  auto list = json::array();
  for (const auto& row : ctx.db.query(
           "SELECT id, code, num, cents, address, created_at, paid_at, pay_type FROM orders WHERE member_id = ? "
           "ORDER BY id DESC LIMIT ? OFFSET ?",
           {memberId, page.limit, page.offset}))
    list.push_back({{"id", std::to_string(row["id"].get<int64_t>())},
                    {"code", row["code"]},
                    {"num", row["num"]},
                    {"money", row["cents"].get<int64_t>() / 100.0},
                    {"address", row["address"]},
                    {"ordertime", wallClockText(row["created_at"].get<double>())},
                    {"pay_status", payStatusOf(row)}});
  // A member without orders is told so plainly: a success with an empty list. A page past the end is
  // refused as every list refuses it.
  if (list.empty() && page.offset == 0) return ok("暂无订单", {{"orders", std::move(list)}});
  return listReply("orders", std::move(list), "暂无订单", page.offset);
}

json orderDetail(Context& ctx, Request& req) {
  // Here the member comes from the "memberid" field.
  int64_t memberId = memberIdOf(ctx, req, "memberid");
  std::string id = req.required("order_id");
  if (!isDecimalId(id)) refuse("订单编号无效");
  // Paging applies to the order's lines, not to orders.
  auto page = req.page();
  auto order = ctx.db.row(
      "SELECT id, consignee, mobile, address, note, cents, paid_at, pay_type FROM orders WHERE id = ? AND member_id = "
      "?",
      {std::stoll(id), memberId});
  // Another member's order is refused as if it did not exist.
  if (!order) refuse("订单不存在");
  auto lines = json::array();
  for (const auto& row : ctx.db.query(
           "SELECT product_id, product_name, product_img, number, cents, points FROM order_lines WHERE order_id = ? "
           "ORDER BY id LIMIT ? OFFSET ?",
           {std::stoll(id), page.limit, page.offset}))
    lines.push_back({{"order_id", id},
                     {"product_id", row["product_id"]},
                     {"product_name", row["product_name"]},
                     {"product_img", row["product_img"]},
                     {"number", row["number"]},
                     {"price", row["cents"].get<int64_t>() / 100.0},
                     {"integral", row["points"]}});
  return ok("获取成功",
            {{"dispatching",
              {{"mobile", (*order)["mobile"]}, {"consignee", (*order)["consignee"]}, {"address", (*order)["address"]}}},
             {"note", (*order)["note"]},
             {"pay_status", payStatusOf(*order)},
             {"total_price", (*order)["cents"].get<int64_t>() / 100.0},
             {"orders", std::move(lines)}});
}

}  // namespace

// Writes the order and its lines without opening a transaction. addOrder and flashOrder call it
// inside theirs, and placeOrder supplies one. Points orders are stored already paid, by "points";
// every other order starts with a null paid_at.
int64_t insertOrder(Context& ctx, const NewOrder& o) {
  double now = ctx.clock.now();
  bool paidNow = o.payType == kPoints;
  int64_t id = ctx.db.insert(
      "INSERT INTO orders(code, member_id, kind, pay_type, pick_up_status, consignee, mobile, address, pstime, note, "
      "subject, body, cents, points, num, paid_at, paid_by, created_at) "
      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {newTradeCode(ctx, "QH"), o.memberId, o.kind, int64_t{o.payType}, int64_t{o.pickUp}, o.delivery.consignee,
       o.delivery.mobile, o.delivery.address, o.pstime, o.note, o.subject, o.body, o.cents, o.points, o.num,
       paidNow ? SqlValue(now) : SqlValue(nullptr), std::string(paidNow ? "points" : ""), now});
  for (const OrderLine& l : o.lines)
    ctx.db.run(
        "INSERT INTO order_lines(order_id, product_id, product_name, product_img, number, cents, points) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)",
        {id, l.productId, l.name, l.img, l.number, l.cents, l.points});
  return id;
}

int64_t placeOrder(Context& ctx, const NewOrder& order) {
  int64_t id = 0;
  // Gives a lone insert its own transaction, so the order and its lines are committed together.
  ctx.db.transaction([&] { id = insertOrder(ctx, order); });
  return id;
}

json payReply(Context& ctx, int64_t orderId, const std::string& info) {
  // Expects the order to exist; every caller passes an id it has just created or checked.
  auto order = *ctx.db.row("SELECT code, cents, subject, body, pay_type, paid_at FROM orders WHERE id = ?", {orderId});
  json members = {{"order_id", std::to_string(orderId)}};
  // Paid orders, and unpaid orders of other pay types such as cash on delivery, get only order_id.
  if (order["paid_at"].is_null()) {
    // The trade uses the stored code, cents, subject and body, so payment parameters always match
    // the order record.
    Trade trade{order["code"], order["cents"], order["subject"], order["body"], false};
    int64_t payType = order["pay_type"];
    if (payType == kWechatPay) members["weixin"] = wechatParams(ctx, trade);
    if (payType == kAlipay) members["alipay"] = alipayParams(ctx, trade);
  }
  return ok(info, std::move(members));
}

// Compares the text with each allowed type's decimal form, so " 1" or "01" is refused.
int payTypeField(const Request& req, std::initializer_list<int> allowed) {
  std::string text = req.required("pay_type");
  for (int type : allowed)
    if (text == std::to_string(type)) return type;
  refuse("支付方式无效");
}

// Checks the id's form and that the address belongs to the member. Another member's address is
// refused like a missing one.
Delivery ownAddress(Context& ctx, int64_t memberId, const std::string& addressId) {
  if (!isDecimalId(addressId)) refuse("收货地址编号无效");
  auto row = ctx.db.row("SELECT name, mobile, address FROM addresses WHERE id = ? AND member_id = ?",
                        {std::stoll(addressId), memberId});
  if (!row) refuse("收货地址不存在");
  // Returns the address's name, mobile and address text, copied into the order as consignee,
  // mobile and address.
  return {(*row)["name"], (*row)["mobile"], (*row)["address"]};
}

void addOrderRoutes(Router& router, Context& ctx) {
  // All order routes share the "/app/order/" prefix and none sets its own signing mode or size
  // cap.
  addRoutes(router, ctx, "/app/order/",
            {
                {"add_order", addOrder},
                {"neworder", flashOrder},
                {"cate_order", foodOrder},
                {"order_pay", payAgain},
                {"orders", orderList},
                {"order_detail", orderDetail},
            });
}

}  // namespace sandbox
