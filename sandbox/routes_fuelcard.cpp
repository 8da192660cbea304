// Fuel cards: the application (granted at once in the sandbox), the member's cards, their top-up
// records and a top-up order with its pay parameters.

#include "payment.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

constexpr int64_t kMaxCards = 5;
// 500000 cents is 5000 yuan, the single top-up cap that topUp refuses above.
constexpr int64_t kMaxTopUpCents = 5000 * 100;
// How long an order string stays payable (its it_b_pay, "30m").
constexpr double kPayWindowSeconds = 30 * 60;
// pay_method is bounded to 1..2, and the value picks wechatParams or alipayParams for the reply.
enum PayMethod : int64_t { kWechatTopUp = 1, kAlipayTopUp = 2 };

// A mainland identity-card number: 17 digits and a check character (a digit or X).
bool isIdNumber(const std::string& s) {
  if (s.size() != 18) return false;
  for (size_t i = 0; i < 17; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  // The last character may be a digit, 'X' or 'x'; all 17 before it must be digits.
  return (s[17] >= '0' && s[17] <= '9') || s[17] == 'X' || s[17] == 'x';
}

// A document photo must be one the upload route stored.
std::string documentField(Context& ctx, const Request& req, const std::string& key) {
  std::string url = req.text(key);
  // A photo may be left out, and is then stored as an empty text.
  if (url.empty()) return url;
  const std::string prefix = "uploads/";
  // A photo must start with "uploads/" and the rest must be a stored file name: "uploads/a.jpg" is
  // looked up as "a.jpg".
  if (url.rfind(prefix, 0) != 0 ||
      !ctx.db.row("SELECT id FROM uploads WHERE file_name = ?", {url.substr(prefix.size())}))
    refuse("证件照片无效，请重新上传");
  return url;
}

json cardJson(const json& row) {
  return {{"jyk_id", std::to_string(row["id"].get<int64_t>())}, {"jyk_card_code", row["card_code"]}};
}

json ownCardBy(Context& ctx, int64_t memberId, const char* column, const SqlValue& value) {
  // The column name is spliced in and callers pass only "id" or "card_code"; filtering by
  // member_id makes another member's card read as not found.
  auto card = ctx.db.row(std::string("SELECT id, card_code FROM fuel_cards WHERE member_id = ? AND ") + column + " = ?",
                         {memberId, value});
  if (!card) refuse("加油卡不存在");
  return *card;
}

json apply(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string name = req.nonEmpty("name", "请输入姓名");
  if (characterCount(name) > 20) refuse("姓名不能超过20个字");
  std::string mobile = req.nonEmpty("mobile", "请输入手机号码");
  if (!isMobileNumber(mobile)) refuse("请输入有效手机号码");
  std::string cardno = req.nonEmpty("cardno", "请输入身份证号码");
  if (!isIdNumber(cardno)) refuse("身份证号码格式不正确");
  std::string licence = boundedText(req, "car_cardno", 32, "行驶证号码无效");
  std::string front = documentField(ctx, req, "card_img_1"), back = documentField(ctx, req, "card_img_2"),
              car = documentField(ctx, req, "car_card_img");
  json card;
  // The count, the duplicate check and the insert share one transaction; the same identity number
  // under another member is not refused.
  ctx.db.transaction([&] {
    auto count = ctx.db.row("SELECT COUNT(*) AS n FROM fuel_cards WHERE member_id = ?", {memberId});
    if ((*count)["n"].get<int64_t>() >= kMaxCards) refuse("每位会员最多申请5张加油卡");
    if (ctx.db.row("SELECT id FROM fuel_cards WHERE member_id = ? AND cardno = ?", {memberId, cardno}))
      refuse("该身份证已申请过加油卡");
    // Card codes are "8860" followed by 12 random digits, 16 characters in all.
    std::string code = "8860" + randomDigits(12);
    int64_t id = ctx.db.insert(
        "INSERT INTO fuel_cards(member_id, card_code, name, mobile, cardno, car_cardno, card_img_1, card_img_2, "
        "car_card_img, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {memberId, code, name, mobile, cardno, licence, front, back, car, ctx.clock.now()});
    card = cardJson({{"id", id}, {"card_code", code}});
  });
  return ok("申请成功，加油卡已开通", {{"data", card}});
}

json cards(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  auto list = json::array();
  for (const auto& row :
       ctx.db.query("SELECT id, card_code FROM fuel_cards WHERE member_id = ? ORDER BY id", {memberId}))
    list.push_back(cardJson(row));
  return listReply("data", std::move(list), "暂无加油卡，请先申请");
}

// The paid top-ups of one card, newest first.
json records(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string id = req.required("jyk_id");
  if (!isDecimalId(id)) refuse("加油卡编号无效");
  json card = ownCardBy(ctx, memberId, "id", std::stoll(id));
  auto page = req.page();
  auto list = json::array();
  // Only paid rows are read, so pay_status and status are sent as a fixed 1.
  for (const auto& row :
       ctx.db.query("SELECT cents, pay_method, paid_at FROM recharges WHERE card_id = ? AND paid_at IS NOT NULL "
                    "ORDER BY paid_at DESC, id DESC LIMIT ? OFFSET ?",
                    {card["id"].get<int64_t>(), page.limit, page.offset}))
    list.push_back({{"jyk_id", id},
                    {"jyk_card_code", card["card_code"]},
                    {"addtime", wallClockText(row["paid_at"].get<double>())},
                    {"money", centsText(row["cents"].get<int64_t>())},
                    {"pay_method", row["pay_method"]},
                    {"pay_status", 1},
                    {"status", 1}});
  // An empty first page says there are no records and a later one says there are no more; both
  // still carry an empty data.list.
  if (list.empty())
    return {{"status", "n"}, {"info", page.offset == 0 ? "暂无充值记录" : "没有更多了"}, {"data", {{"list", list}}}};
  return ok("获取成功", {{"data", {{"list", std::move(list)}}}});
}

json topUp(Context& ctx, Request& req) {
  int64_t memberId = memberIdOf(ctx, req, "member_id");
  std::string code = req.nonEmpty("jyk_card_code", "请输入加油卡卡号");
  json card = ownCardBy(ctx, memberId, "card_code", code);
  auto cents = parseCents(req.nonEmpty("money", "请输入加油卡充值金额"));
  if (!cents) refuse("充值金额无效");
  if (*cents > kMaxTopUpCents) refuse("单次充值不能超过5000元");
  int64_t method = wholeField(req, "pay_method", kWechatTopUp, kAlipayTopUp, "支付方式无效");
  // The trade code is left empty here and filled inside the transaction, either from a reused
  // order or a new one.
  Trade trade{"", *cents, "加油卡充值", "加油卡 " + code + " 充值", false};
  ctx.db.transaction([&] {
    // The member asking again for the same top-up (another pay method after backing out of the
    // payment app) reaches the unpaid one of the last half hour, as a payment may take that long.
    double now = ctx.clock.now();
    auto open = ctx.db.row(
        "SELECT code FROM recharges WHERE card_id = ? AND member_id = ? AND cents = ? AND paid_at IS NULL "
        "AND created_at >= ? ORDER BY id DESC LIMIT 1",
        {card["id"].get<int64_t>(), memberId, *cents, now - kPayWindowSeconds});
    if (open) {
      trade.code = (*open)["code"];
      // A reused order only has its pay method switched; its amount, subject and body stay as
      // first stored.
      ctx.db.run("UPDATE recharges SET pay_method = ? WHERE code = ?", {method, trade.code});
      return;
    }
    trade.code = newTradeCode(ctx, "JY");
    ctx.db.run(
        "INSERT INTO recharges(code, card_id, member_id, cents, pay_method, subject, body, created_at) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
        {trade.code, card["id"].get<int64_t>(), memberId, *cents, method, trade.subject, trade.body, now});
  });
  // The pay parameters are built after the transaction, from the trade code it settled on.
  return ok("下单成功", {{"data", method == kWechatTopUp ? wechatParams(ctx, trade) : alipayParams(ctx, trade)}});
}

}  // namespace

void addFuelCardRoutes(Router& router, Context& ctx) {
  addRoutes(router, ctx, "/app/jyk/",
            {
                {"add_jyk", apply},
                {"get_jyk", cards},
                {"get_recharge", records},
                {"add_recharge", topUp},
            });
}

}  // namespace sandbox
