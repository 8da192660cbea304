#pragma once

// The payment provider: the merchant's accounts and keys, the pay parameters handed to the client
// with an order or a top-up, and the checks of what the client's payment step sends back.

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "context.h"

namespace sandbox {

// The merchant's accounts with the two payment services, made up at first start and kept in the
// data folder's keys/ (merchant.json, and the Alipay key pair as PEM files).
struct Merchant {
  std::string alipayPartner;                   // 16 digits starting "2088"
  std::string alipaySeller;                    // the seller account, an e-mail address
  std::string wechatAppId;                     // "wx" and 16 hex digits: the client's app id
  std::string wechatPartnerId;                 // 10 digits
  std::string wechatKey;                       // signs the WeChat pay parameters; never leaves the sandbox
  std::string pushAppKey;                      // 24 hex digits: the client's push-service key
  std::string alipayPublicPem;                 // checks the order strings the client signs
  std::filesystem::path alipayPrivateKeyFile;  // the client's signing key, PKCS #8 PEM, mode 0600

  // Reads them from `keyDir`, making whatever is missing or unreadable.
  static Merchant loadOrCreate(const std::filesystem::path& keyDir);
};

// What can be paid: an order or a fuel-card top-up, found by its trade number (out_trade_no).
struct Trade {
  std::string code;
  int64_t cents = 0;
  std::string subject, body;
  bool paid = false;
};
std::optional<Trade> findTrade(Db& db, const std::string& code);
// n random decimal digits.
std::string randomDigits(size_t n);
// A new trade number, given to no order or top-up yet: the prefix, the wall-clock time as digits and
// six random digits. Call it inside the transaction that stores the number.
std::string newTradeCode(Context& ctx, const char* prefix);
// Marks the trade paid by `by` ("alipay", "wechat", "sandbox"); false when it was paid already or
// does not exist. One statement, so two payments of one trade cannot both succeed.
bool settleTrade(Context& ctx, const std::string& code, const std::string& by);

// The WeChat pay request's fields for the trade, under a new prepay id that the provider remembers.
nlohmann::json wechatParams(Context& ctx, const Trade& trade);
// The Alipay order fields for the trade.
nlohmann::json alipayParams(const Context& ctx, const Trade& trade);

// The WeChat "sign": the upper-case MD5 of the fields as name=value joined by "&" in byte order of
// the names, followed by "&key=" and the merchant's key.
std::string wechatSign(const std::map<std::string, std::string>& fields, const std::string& key);

// An Alipay order string: key="value" pairs joined by "&", the last two being sign (the Base64
// RSA-SHA1 signature, percent-escaped) and sign_type ("RSA").
struct AlipayOrder {
  std::string signedText;                    // everything before "&sign="
  std::map<std::string, std::string> pairs;  // the signed pairs
  std::string signature;                     // raw bytes
  std::string signType;
};
// nullopt when the text is not of that form (a pair without quotes, a key twice, no signature, a
// signature that is not Base64).
std::optional<AlipayOrder> parseAlipayOrder(std::string_view orderString);

// POST /__sandbox/pay: marks an order or a top-up paid, named by {"out_trade_no": ...} or
// {"order_id": ...}.
Reply markPaidByControl(Context& ctx, const std::string& body);
// GET /__sandbox/orders: every order and top-up, oldest first, as
// {"out_trade_no", "kind" (an order's kind, "topup" for a top-up), "pay_type" (a top-up's pay method),
// "cents", "paid" (1 or 0), "paid_by" ("alipay", "wechat", "points", "sandbox" or "")}.
Reply ordersForControl(Context& ctx);
// POST /__sandbox/price: gives goods a new price, {"goods": ID, "g_price": "131.90"}, as a merchant
// changes it between a member's goods page and the order.
Reply repriceByControl(Context& ctx, const std::string& body);

}  // namespace sandbox
