// The payment provider: stands in for both outside payment services. The client's payment step posts
// here what it would hand to the services' apps: the signed Alipay order string, or the WeChat pay
// request. Each is checked against the provider's own record of the trade before the order is paid.

#include "payment.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "base/crypto/crypto.h"
#include "base/quoted_pairs.h"
#include "router.h"

namespace sandbox {

namespace {

using nlohmann::json;

// Size of the Alipay RSA key pair made when no usable pair is found.
constexpr int kKeyBits = 2048;

// An empty text when the file cannot be opened, which makes the accounts or key checks fail so new
// ones are made.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Lower-cased output of randomHexUpper, for the fields the accounts check expects in lower case.
std::string randomHexLower(size_t n) {
  std::string out = base::crypto::randomHexUpper(n);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// True only for exactly `size` characters, all taken from `chars`.
bool allOf(std::string_view text, size_t size, const char* chars) {
  return text.size() == size && text.find_first_not_of(chars) == std::string_view::npos;
}

// The accounts are checked for their form, so a damaged file is replaced rather than used.
bool isMerchantFile(const json& j) {
  // A missing key or a non-string value reads as empty text, which every check below refuses.
  auto text = [&](const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
  };
  std::string partner = text("alipayPartner"), appId = text("wechatAppId");
  // The "wx" test comes first, so substr(2) is only reached on texts of at least two characters.
  return partner.rfind("2088", 0) == 0 && allOf(partner, 16, "0123456789") &&
         text("alipaySeller").find('@') != std::string::npos && appId.rfind("wx", 0) == 0 &&
         allOf(std::string_view(appId).substr(2), 16, "0123456789abcdef") &&
         allOf(text("wechatPartnerId"), 10, "0123456789") && allOf(text("wechatKey"), 32, "0123456789ABCDEF") &&
         allOf(text("pushAppKey"), 24, "0123456789abcdef");
}

// A '%' not followed by two hex digits is copied as it stands; "%2F" becomes '/'.
std::string percentDecode(std::string_view s) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // i + 2 < size keeps both hex digits inside the text.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The provider's replies: the Alipay result and the WeChat response, as their SDKs report them.
json alipayResult(const char* status, const std::string& memo) { return {{"resultStatus", status}, {"memo", memo}}; }
json wechatResult(int code, const std::string& text) { return {{"errCode", code}, {"errStr", text}}; }

// Checks run in this order: action, parse, signature type, RSA-SHA1 signature over the signed text
// with the merchant's public key, partner and seller, a known trade, the amount, then settling;
// the first that fails answers 4000 and leaves the trade unpaid.
json payWithAlipay(Context& ctx, Request& req) {
  // A missing action means pay.
  std::string action = req.has("action") ? req.text("action") : "pay";
  if (action != "pay" && action != "cancel") return alipayResult("4000", "未知的操作：" + action);
  std::string orderString = req.text("order");
  if (orderString.empty()) return alipayResult("4000", "缺少订单信息 order");
  // The member backed out in the payment app: nothing was paid, the order stays as it is.
  if (action == "cancel") return alipayResult("6001", "用户中途取消");

  auto order = parseAlipayOrder(orderString);
  if (!order) return alipayResult("4000", "订单信息格式错误");
  const Merchant& m = *ctx.merchant;
  if (order->signType != "RSA") return alipayResult("4000", "不支持的签名类型");
  if (!base::crypto::rsaSha1Verify(m.alipayPublicPem, order->signedText, order->signature))
    return alipayResult("4000", "订单签名验证失败");
  auto pair = [&](const char* key) {
    auto it = order->pairs.find(key);
    return it == order->pairs.end() ? std::string() : it->second;
  };
  // A string signed with the right key but naming another partner or seller is still refused.
  if (pair("partner") != m.alipayPartner || pair("seller_id") != m.alipaySeller)
    return alipayResult("4000", "商户信息不符");
  auto trade = findTrade(ctx.db, pair("out_trade_no"));
  if (!trade) return alipayResult("4000", "交易不存在");
  // Compared in cents, so "25.5" and "25.50" both match a trade of 2550; a total_fee that
  // parseCents refuses is nullopt and never equals a stored amount.
  if (parseCents(pair("total_fee")) != trade->cents) return alipayResult("4000", "支付金额与订单不符");
  // settleTrade changes no row for a trade paid already, so sending the same string again is
  // refused here.
  if (!settleTrade(ctx, trade->code, "alipay")) return alipayResult("4000", "该订单已支付，请勿重复付款");
  // The payment app shows the member what was taken.
  json paid = alipayResult("9000", "支付成功");
  paid["total_fee"] = centsText(trade->cents);
  return paid;
}

// Accepts only a prepay id this provider issued, with every field as issued and the sign
// recomputed with the merchant key.
json payWithWechat(Context& ctx, Request& req) {
  std::string action = req.has("action") ? req.text("action") : "pay";
  if (action != "pay" && action != "cancel") return wechatResult(-1, "未知的操作：" + action);
  if (action == "cancel") return wechatResult(-2, "用户取消");
  // The row stored by wechatParams holds the trade code, nonce and timestamp that were signed.
  auto issued =
      ctx.db.row("SELECT code, noncestr, timestamp FROM wechat_prepays WHERE prepayid = ?", {req.text("prepayid")});
  if (!issued) return wechatResult(-1, "预支付交易不存在");
  const Merchant& m = *ctx.merchant;
  // The timestamp was signed as decimal text, so it is compared as text.
  std::map<std::string, std::string> expected = {
      {"appid", m.wechatAppId},           {"partnerid", m.wechatPartnerId},
      {"prepayid", req.text("prepayid")}, {"noncestr", (*issued)["noncestr"]},
      {"package", "Sign=WXPay"},          {"timestamp", std::to_string((*issued)["timestamp"].get<int64_t>())}};
  // The first mismatching field is named in the reply.
  for (const auto& [key, value] : expected)
    if (req.text(key) != value) return wechatResult(-1, "支付参数与下单时不符：" + key);
  if (!sameText(wechatSign(expected, m.wechatKey), req.text("sign"))) return wechatResult(-1, "签名错误");
  // The trade code comes from the stored prepay row, not from the request.
  if (!settleTrade(ctx, (*issued)["code"], "wechat")) return wechatResult(-1, "该订单已支付，请勿重复付款");
  json paid = wechatResult(0, "");
  // total_fee is added only when the trade can still be found.
  if (auto trade = findTrade(ctx.db, (*issued)["code"])) paid["total_fee"] = centsText(trade->cents);
  return paid;
}

// What goes into an order string must not break its quoting.
std::string quotable(std::string text) {
  // Replaces each '"' and '&' with a space, so a subject cannot close its quoted value or start a
  // new pair.
  for (char& c : text)
    if (c == '"' || c == '&') c = ' ';
  return text;
}

}  // namespace

Merchant Merchant::loadOrCreate(const std::filesystem::path& keyDir) {
  std::filesystem::create_directories(keyDir);
  Merchant m;
  auto accountsFile = keyDir / "merchant.json";
  // Parsed without exceptions: a missing or broken file yields a discarded value, which
  // isMerchantFile refuses.
  json accounts = json::parse(readFile(accountsFile), nullptr, false);
  if (!isMerchantFile(accounts)) {
    accounts = {{"alipayPartner", "2088" + randomDigits(12)},
                {"alipaySeller", "pay-" + randomHexLower(6) + "@qinghe-life.example"},
                {"wechatAppId", "wx" + randomHexLower(16)},
                {"wechatPartnerId", "1" + randomDigits(9)},
                {"wechatKey", base::crypto::randomHexUpper(32)},
                {"pushAppKey", randomHexLower(24)}};
    // Fresh accounts are written back at once so the next start reads the same ones.
    writePrivateFile(accountsFile, accounts.dump(2) + "\n");
  }
  m.alipayPartner = accounts["alipayPartner"];
  m.alipaySeller = accounts["alipaySeller"];
  m.wechatAppId = accounts["wechatAppId"];
  m.wechatPartnerId = accounts["wechatPartnerId"];
  m.wechatKey = accounts["wechatKey"];
  m.pushAppKey = accounts["pushAppKey"];

  m.alipayPrivateKeyFile = keyDir / "alipay-private.pem";
  auto publicFile = keyDir / "alipay-public.pem";
  std::string privatePem = readFile(m.alipayPrivateKeyFile);
  m.alipayPublicPem = readFile(publicFile);
  // The pair is made again when either half is missing or they do not belong together.
  auto probe = base::crypto::rsaSha1Sign(privatePem, "probe");
  // A failed sign means the private key is missing or unreadable; a failed verify means the public
  // key is missing or belongs to another pair.
  if (!probe || !base::crypto::rsaSha1Verify(m.alipayPublicPem, "probe", *probe)) {
    auto pair = base::crypto::generateRsaKeyPair(kKeyBits);
    writePrivateFile(m.alipayPrivateKeyFile, pair.privatePem);
    writePrivateFile(publicFile, pair.publicPem);
    // The private key path stays as it is; only the public half is kept in memory as text.
    m.alipayPublicPem = pair.publicPem;
  }
  return m;
}

std::optional<Trade> findTrade(Db& db, const std::string& code) {
  // ?1 binds the one code to both halves, so orders and top-ups are searched together;
  // newTradeCode keeps codes unique across both tables.
  auto row = db.row(
      "SELECT code, cents, subject, body, paid_at FROM orders WHERE code = ?1 "
      "UNION ALL SELECT code, cents, subject, body, paid_at FROM recharges WHERE code = ?1",
      {code});
  if (!row) return std::nullopt;
  // paid is true exactly when paid_at is set.
  return Trade{(*row)["code"], (*row)["cents"], (*row)["subject"], (*row)["body"], !(*row)["paid_at"].is_null()};
}

std::string randomDigits(size_t n) {
  std::string out;
  // Each random byte gives one digit, its value modulo 10: byte 237 gives '7'.
  for (unsigned char b : base::crypto::randomBytes(n)) out += static_cast<char>('0' + b % 10);
  return out;
}

std::string newTradeCode(Context& ctx, const char* prefix) {
  // Only the digits of the clock text are kept, so separators drop out of the stem.
  std::string stem = prefix;
  for (char c : wallClockText(ctx.clock.now()))
    if (c >= '0' && c <= '9') stem += c;
  // Six random digits collide within a busy second; the caller's transaction keeps the check and the
  // insert together, so a number found free here is still free when it is stored.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Up to 1000 draws on the same stem, each checked against orders and top-ups alike.
    std::string code = stem + randomDigits(6);
    if (!ctx.db.row("SELECT 1 FROM orders WHERE code = ? UNION ALL SELECT 1 FROM recharges WHERE code = ?",
                    {code, code}))
      return code;
  }
  // Reached only when all 1000 draws found a used number.
  throw std::runtime_error("no free trade number left in this second");
}

bool settleTrade(Context& ctx, const std::string& code, const std::string& by) {
  double now = ctx.clock.now();
  // Orders are tried first; the paid_at IS NULL condition makes a second settle change no row, so
  // a count of 1 means this call paid it.
  if (ctx.db.run("UPDATE orders SET paid_at = ?, paid_by = ? WHERE code = ? AND paid_at IS NULL", {now, by, code}) == 1)
    return true;
  // Reached for top-ups, and for an order already paid, which matches no row here either.
  return ctx.db.run("UPDATE recharges SET paid_at = ?, paid_by = ? WHERE code = ? AND paid_at IS NULL",
                    {now, by, code}) == 1;
}

std::string wechatSign(const std::map<std::string, std::string>& fields, const std::string& key) {
  std::string text;
  // std::map walks names in byte order; fields appid=wxa, prepayid=wx1, timestamp=10 with key K
  // give "appid=wxa&prepayid=wx1&timestamp=10&key=K".
  for (const auto& [name, value] : fields) text += name + "=" + value + "&";
  text += "key=" + key;
  std::string sign = base::crypto::md5Hex(text);
  for (char& c : sign) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return sign;
}

json wechatParams(Context& ctx, const Trade& trade) {
  const Merchant& m = *ctx.merchant;
  // Each call issues and stores a new prepay id and nonce, which payWithWechat later demands back
  // unchanged.
  std::string prepayid = "wx" + randomHexLower(30);
  std::string nonce = base::crypto::randomHexUpper(32);
  // Whole seconds of the clock.
  auto timestamp = static_cast<int64_t>(ctx.clock.now());
  ctx.db.run("INSERT INTO wechat_prepays(prepayid, code, noncestr, timestamp) VALUES(?, ?, ?, ?)",
             {prepayid, trade.code, nonce, timestamp});
  std::map<std::string, std::string> fields = {{"appid", m.wechatAppId},  {"partnerid", m.wechatPartnerId},
                                               {"prepayid", prepayid},    {"noncestr", nonce},
                                               {"package", "Sign=WXPay"}, {"timestamp", std::to_string(timestamp)}};
  json params = json::object();
  for (const auto& [name, value] : fields) params[name] = value;
  // Signed as text but handed out as a number; payWithWechat turns the stored value back into text
  // for its comparison.
  params["timestamp"] = timestamp;
  params["sign"] = wechatSign(fields, m.wechatKey);
  return params;
}

// The client signs these into the order string that payWithAlipay later checks.
json alipayParams(const Context& ctx, const Trade& trade) {
  return {{"out_trade_no", trade.code},
          {"subject", quotable(trade.subject)},
          {"body", quotable(trade.body)},
          {"total_fee", centsText(trade.cents)},
          {"notify_url", ctx.baseUrl + "pay/alipay/notify"}};
}

std::optional<AlipayOrder> parseAlipayOrder(std::string_view orderString) {
  // The first "&sign=\"" ends the signed text, so everything before it is exactly what the
  // signature covers.
  size_t signAt = orderString.find("&sign=\"");
  if (signAt == std::string_view::npos) return std::nullopt;
  AlipayOrder order;
  order.signedText = orderString.substr(0, signAt);
  auto body = base::parseQuotedPairs(order.signedText);
  // Skips the '&' so the tail starts with sign=; it must hold exactly sign, then sign_type.
  auto tail = base::parseQuotedPairs(orderString.substr(signAt + 1));
  if (!body || !tail || tail->size() != 2 || (*tail)[0].first != "sign" || (*tail)[1].first != "sign_type")
    return std::nullopt;
  for (auto& [key, value] : *body) {
    // sign or sign_type among the signed pairs is refused, so they appear only in the tail.
    if (key == "sign" || key == "sign_type") return std::nullopt;
    order.pairs[key] = value;
  }
  // The test's "AQL7%2Fw%3D%3D" becomes "AQL7/w==" and then four raw bytes.
  auto signature = base::crypto::base64Decode(percentDecode((*tail)[0].second));
  if (!signature) return std::nullopt;
  order.signature = std::move(*signature);
  order.signType = (*tail)[1].second;
  return order;
}

// The sandbox control's way of paying: no signature, only a trade that exists.
Reply markPaidByControl(Context& ctx, const std::string& body) {
  json j = json::parse(body, nullptr, false);
  const char* shape = "请求体应为 JSON 对象，含 out_trade_no（文本）或 order_id（订单编号，文本或整数）";
  if (!j.is_object()) return Reply::refusal(shape, 400);
  // Types are taken as they are: true is not order 1, and 1.5 is not an order at all.
  std::string code, orderId;
  // When both fields are given, out_trade_no decides and order_id is only checked for its form.
  if (j.contains("out_trade_no")) {
    if (!j["out_trade_no"].is_string()) return Reply::refusal("out_trade_no 应为文本", 400);
    code = j["out_trade_no"];
  }
  if (j.contains("order_id")) {
    const json& id = j["order_id"];
    if (id.is_string()) orderId = id;
    else if (id.is_number_unsigned()) orderId = std::to_string(id.get<uint64_t>());
    else return Reply::refusal("order_id 应为订单编号（文本或整数）", 400);
    // Negative and fractional numbers were refused above; a text id must still pass isDecimalId
    // before stoll reads it.
    if (!isDecimalId(orderId)) return Reply::refusal("order_id 应为订单编号", 400);
  }
  if (code.empty() && !orderId.empty()) {
    auto row = ctx.db.row("SELECT code FROM orders WHERE id = ?", {std::stoll(orderId)});
    if (!row) return Reply::refusal("订单不存在", 404);
    code = (*row)["code"];
  }
  if (code.empty()) return Reply::refusal(shape, 400);
  auto trade = findTrade(ctx.db, code);
  if (!trade) return Reply::refusal("交易不存在：" + code, 404);
  // The trade exists, so false here means it was paid before, and the reply says so, still with
  // status y.
  bool now = settleTrade(ctx, code, "sandbox");
  return Reply::json({{"status", "y"}, {"info", now ? "已标记为已支付" : "该交易此前已支付"}, {"out_trade_no", code}});
}

Reply repriceByControl(Context& ctx, const std::string& body) {
  json j = json::parse(body, nullptr, false);
  const char* shape =
      "请求体应为 JSON 对象，含 goods（商品编号，文本）和 g_price（价格，文本）或 g_integral（积分，整数文本）";
  // value() gives null for a missing goods, which fails the string test.
  if (!j.is_object() || !j.value("goods", json()).is_string()) return Reply::refusal(shape, 400);
  std::string goods = j["goods"].get<std::string>();
  int changed = 0;
  if (j.contains("g_price")) {
    // g_price wins when both are given; one that is not text, or that parseCents refuses, is
    // refused.
    auto cents = j["g_price"].is_string() ? parseCents(j["g_price"].get<std::string>()) : std::nullopt;
    if (!cents) return Reply::refusal("g_price 应为金额", 400);
    // Stored as yuan: "131.90" becomes 13190 cents and then 131.9.
    changed = ctx.db.run("UPDATE goods SET g_price = ? WHERE _id = ?", {double(*cents) / 100.0, goods});
  } else if (j.contains("g_integral")) {
    const json& points = j["g_integral"];
    // One to nine digits, so the value stays below 1000000000; leading zeros pass.
    bool digits = points.is_string() && !points.get<std::string>().empty() && points.get<std::string>().size() <= 9 &&
                  points.get<std::string>().find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return Reply::refusal("g_integral 应为整数", 400);
    changed = ctx.db.run("UPDATE goods SET g_integral = ? WHERE _id = ?", {points.get<std::string>(), goods});
  } else {
    return Reply::refusal(shape, 400);
  }
  // Anything but one changed row is answered as unknown goods.
  if (changed != 1) return Reply::refusal("商品不存在", 404);
  return Reply::json({{"status", "y"}, {"info", "价格已修改"}});
}

Reply ordersForControl(Context& ctx) {
  auto list = json::array();
  // Top-ups fill the order columns with 'topup', their pay method and 0 points; rows run by
  // creation time, ties by code.
  for (const auto& row : ctx.db.query(
           "SELECT code, kind, pay_type, cents, points, paid_at, paid_by, created_at FROM orders "
           "UNION ALL SELECT code, 'topup', pay_method, cents, 0, paid_at, paid_by, created_at FROM recharges "
           "ORDER BY created_at, code"))
    list.push_back({{"out_trade_no", row["code"]},
                    {"kind", row["kind"]},
                    {"pay_type", row["pay_type"]},
                    {"cents", row["cents"]},
                    {"points", row["points"]},
                    {"paid", row["paid_at"].is_null() ? 0 : 1},
                    {"paid_by", row["paid_by"].is_null() ? json("") : row["paid_by"]}});
  return Reply::json(list);
}

void addPaymentRoutes(Router& router, Context& ctx) {
  // Serves /pay/alipay and /pay/wechat, both under the payment provider's signing.
  addRoutes(router, ctx, "/pay/",
            {
                {"alipay", payWithAlipay, Signing::kPaymentProvider},
                {"wechat", payWithWechat, Signing::kPaymentProvider},
            });
}

}  // namespace sandbox
