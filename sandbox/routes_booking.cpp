// Reservations and what is paid for them: a booking of a merchant, a set meal or a service; a table
// reserved with dishes from the food cart; the order that pays a reservation; cinema tickets.

#include "orders.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

// 100000 yuan in cents: 10,000,000.
constexpr int64_t kMaxBookingCents = 100000 * 100;

// An absent or empty mobile gets the caller's message, and a malformed one the shared message.
std::string validMobile(const Request& req, const std::string& missing) {
  std::string mobile = req.nonEmpty("mobile", missing);
  if (!isMobileNumber(mobile)) refuse("请输入有效手机号码");
  return mobile;
}

// The limit counts characters, not bytes, so 20 Chinese characters pass.
std::string nameField(const Request& req, const std::string& missing) {
  std::string name = req.nonEmpty("name", missing);
  if (characterCount(name) > 20) refuse("姓名不能超过20个字");
  return name;
}

// Only the length is checked, in bytes; the content of the time is stored as sent.
std::string timeField(const Request& req, const std::string& missing) {
  std::string time = req.nonEmpty("time", missing);
  if (time.size() > 32) refuse("预约时间格式错误");
  return time;
}

// The string comparison is lexicographic, so the size check is what keeps "9625" out: it sorts
// between "962" and "966" but has four characters. "963" passes.
bool isServiceType(const std::string& bespeakid) {
  return bespeakid >= "962" && bespeakid <= "966" && bespeakid.size() == 3;
}

// The client sends the unit price it showed; the sandbox's own price wins for a set meal.
json bookingForm(Context& ctx, Request& req) {
  // The checks run in this order, so the seller is looked up before the time, number and contact
  // fields are read. Only sellers of the service types require an address.
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string shopId = req.nonEmpty("shopid", "缺少商家编号");
  std::string itemId = req.nonEmpty("bespeakid", "缺少预订项目");
  auto seller = ctx.db.row("SELECT name, bespeakid FROM sellers WHERE id = ?", {shopId});
  if (!seller) refuse("商家不存在");
  std::string time = timeField(req, "请选择预订时间");
  int64_t number = wholeField(req, "number", 1, 99, "请输入预约份数");
  std::string name = nameField(req, "请填写用户姓名");
  std::string mobile = validMobile(req, "请填写手机号码");
  std::string gender = boundedText(req, "gender", 10, "性别无效");
  std::string address = boundedText(req, "address", 120, "地址不能超过120个字");
  std::string note = boundedText(req, "note", 500, "备注不能超过500个字");
  if (isServiceType((*seller)["bespeakid"]) && address.empty()) refuse("请输入地址");

  std::string itemName = (*seller)["name"];
  std::optional<int64_t> unit;
  // A set meal of this shop sets the unit price. Any other item uses the client's required
  // "money".
  if (auto meal = ctx.db.row("SELECT name, price FROM set_meals WHERE id = ? AND shop_id = ?", {itemId, shopId})) {
    itemName += " " + (*meal)["name"].get<std::string>();
    unit = parseCents((*meal)["price"].get<std::string>());
  } else {
    unit = parseCents(req.required("money"));
  }
  // The cap applies to the total: 50000 cents × 99 = 4,950,000 passes, while 200000 × 60 =
  // 12,000,000 is refused.
  if (!unit || *unit * number > kMaxBookingCents) refuse("预约金额无效");
  int64_t id = ctx.db.insert(
      "INSERT INTO reservations(member_id, kind, shop_id, item_id, item_name, number, cents, time, name, gender, "
      "mobile, "
      "address, note, created_at) VALUES(?, 'booking', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {memberId, shopId, itemId, itemName, number, *unit * number, time, name, gender, mobile, address, note,
       ctx.clock.now()});
  return ok("预订成功", {{"bespeakid", std::to_string(id)}});
}

// A table with dishes: the dishes are listed in the note, and their amount is the one the client sends.
json tableReservation(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string note = req.nonEmpty("note", "订单内容不能为空");
  if (characterCount(note) > 2000) refuse("订单内容不能超过2000个字");
  // Here money is the whole amount, not multiplied by number, since number counts people.
  auto cents = parseCents(req.required("money"));
  if (!cents || *cents > kMaxBookingCents) refuse("预约金额无效");
  std::string mobile = validMobile(req, "请输入手机号");
  std::string name = nameField(req, "请输入姓名");
  int64_t number = wholeField(req, "number", 1, 99, "请输入预约人数");
  std::string time = timeField(req, "请选择预约到达时间");
  std::string address = req.nonEmpty("address", "请输入地址");
  if (characterCount(address) > 120) refuse("地址不能超过120个字");
  int64_t id = ctx.db.insert(
      "INSERT INTO reservations(member_id, kind, item_name, number, cents, time, name, mobile, address, note, "
      "created_at) VALUES(?, 'table', '订座点餐', ?, ?, ?, ?, ?, ?, ?, ?)",
      {memberId, number, *cents, time, name, mobile, address, note, ctx.clock.now()});
  return ok("预约成功", {{"bespeakid", std::to_string(id)}});
}

// Pays a reservation: one order per reservation, found again while it is unpaid.
json reservationOrder(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  int payType = payTypeField(req, {kWechatPay, kAlipay});
  std::string id = req.required("bespeakid");
  // The id must be checked before std::stoll so that stoll gets only digits.
  if (!isDecimalId(id)) refuse("预约编号无效");
  std::string shopId = req.text("shopid");
  int64_t orderId = 0;
  // The lookup, the reuse or creation of an order and the link to the reservation happen in one
  // transaction. A refuse inside the lambda throws out of it.
  ctx.db.transaction([&] {
    auto r = ctx.db.row("SELECT * FROM reservations WHERE id = ? AND member_id = ?", {std::stoll(id), memberId});
    if (!r) refuse("预约不存在");
    // The shop check is skipped when the request omits shopid or the reservation has no shop id.
    if (!shopId.empty() && !(*r)["shop_id"].get<std::string>().empty() && shopId != (*r)["shop_id"])
      refuse("预约与商家不符");
    // A reservation that already has an order reuses it while unpaid, taking the newly chosen pay
    // type; a paid one is refused.
    if (!(*r)["order_id"].is_null()) {
      orderId = (*r)["order_id"];
      if (!ctx.db.row("SELECT id FROM orders WHERE id = ? AND paid_at IS NULL", {orderId})) refuse("该预约已支付");
      ctx.db.run("UPDATE orders SET pay_type = ? WHERE id = ?", {int64_t{payType}, orderId});
      return;
    }
    orderId = insertOrder(ctx, {.memberId = memberId,
                                .kind = (*r)["kind"],
                                .payType = payType,
                                .delivery = {(*r)["name"], (*r)["mobile"], (*r)["address"]},
                                .pstime = (*r)["time"],
                                .note = (*r)["note"],
                                .subject = (*r)["item_name"],
                                .body = "青禾生活预约",
                                .cents = (*r)["cents"],
                                .num = (*r)["number"]});
    ctx.db.run("UPDATE reservations SET order_id = ? WHERE id = ?", {orderId, std::stoll(id)});
  });
  return payReply(ctx, orderId, "预约订单已生成");
}

// Tickets of a cinema: its set meal (a ticket kind), or the cinema itself at its own price.
json cinemaOrder(Context& ctx, Request& req) {
  json member = memberById(ctx, req, "member_id");
  int payType = payTypeField(req, {kWechatPay, kAlipay});
  int64_t number = wholeField(req, "number", 1, 20, "购票数量应为 1 到 20 张");
  std::string productId = req.nonEmpty("product_id", "缺少影票编号");
  std::string note = boundedText(req, "note", 500, "备注不能超过500个字");
  // ?1 binds the one product id to both branches. The first branch matches a ticket set meal of a
  // cinema seller (bespeakid 969), and the second the cinema seller itself.
  auto ticket = ctx.db.row(
      "SELECT s.name || ' ' || m.name AS name, m.price FROM set_meals m JOIN sellers s ON s.id = m.shop_id "
      "WHERE m.id = ?1 AND s.bespeakid = '969' "
      "UNION ALL SELECT name, price FROM sellers WHERE id = ?1 AND bespeakid = '969'",
      {productId});
  if (!ticket) refuse("影票不存在");
  auto unit = parseCents((*ticket)["price"].get<std::string>());
  // A stored price that is not an amount throws a plain exception, which runHandler answers with a
  // 500, not a refusal.
  if (!unit) throw std::runtime_error("a cinema price is not an amount: " + (*ticket)["price"].get<std::string>());

  // The contact details come from the member's record, with an empty address. The total is unit ×
  // number, e.g. 3500 × 4 = 14000 cents.
  int64_t orderId = placeOrder(ctx, {.memberId = member["id"],
                                     .kind = "cinema",
                                     .payType = payType,
                                     .delivery = {member["name"], member["mobile"], ""},
                                     .note = note,
                                     .subject = (*ticket)["name"],
                                     .body = "青禾生活电影票",
                                     .cents = *unit * number,
                                     .num = number});
  return payReply(ctx, orderId, "下单成功");
}

}  // namespace

// Each path is registered under the "/app/" prefix, e.g. "/app/bespeaks/bespeaks_from".
void addBookingRoutes(Router& router, Context& ctx) {
  addRoutes(router, ctx, "/app/",
            {
                {"bespeaks/bespeaks_from", bookingForm},
                {"bespeaks/cate_bespeaks", tableReservation},
                {"bespeaks/buy_bespeak", reservationOrder},
                {"order/moves_order", cinemaOrder},
            });
}

}  // namespace sandbox
