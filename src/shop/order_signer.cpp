/*
 * Builds the signed string handed to the Alipay SDK and the WeChat pay request, both from the
 * server's payment replies. alipayOrderText lays out the quoted key/value pairs. OrderSigner::sign
 * reads the PEM key from the path in the settings at each call, signs with RSA-SHA1, then
 * Base64-encodes and percent-escapes the signature. signedAlipayOrderString joins the text and the
 * signature, and signedAlipayOrderStringFor first checks the reply's fee against the amount shown.
 * The key text lives only in local strings that wipe overwrites, and payReqOf copies WeChat's
 * fields, clamping the time stamp into uint32 range.
 */
#include "shop/order_signer.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "base/crypto/crypto.h"
#include "base/log.h"
#include "base/money.h"
#include "base/settings.h"

namespace shop {
namespace {

// Overwrites the bytes before the text is released, so the key does not linger in freed memory.
void wipe(std::string& secret) {
  // Writing through a volatile pointer keeps these stores from being dropped as dead before
  // clear(). clear() alone would only set the size to zero and leave the key bytes in the buffer.
  volatile char* bytes = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) bytes[i] = 0;
  secret.clear();
}

// Gives nullopt when the file cannot be opened or the read hits an error (badbit). An empty file
// gives an empty string, not nullopt.
std::optional<std::string> readKeyFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Text read before the error may already hold key bytes, so it is wiped before being dropped.
  if (file.bad()) {
    wipe(text);
    return std::nullopt;
  }
  return text;
}

}  // namespace

AlipayMerchant AlipayMerchant::fromSettings() {
  const auto& settings = base::Settings::shared();
  return {settings.text("alipayPartner"), settings.text("alipaySeller")};
}

std::optional<std::string> alipayOrderText(const AlipayMerchant& merchant, const model::OrderAlipayResp& alipay) {
  // The vector fixes the provider's field order. Merchant and reply values may be absent; the last
  // four values are constants.
  const std::vector<std::pair<const char*, std::optional<std::string>>> pairs = {
      {"partner", merchant.partner},
      {"seller_id", merchant.seller},
      {"out_trade_no", alipay.out_trade_no},
      {"subject", alipay.subject},
      {"body", alipay.body},
      {"total_fee", alipay.total_fee},
      {"notify_url", alipay.notify_url},
      {"service", "mobile.securitypay.pay"},
      {"payment_type", "1"},
      {"_input_charset", "utf-8"},
      {"it_b_pay", "30m"},
  };
  std::string text;
  for (const auto& [key, value] : pairs) {
    // An absent value drops its pair together with its '&', so no empty pair or doubled separator
    // appears.
    if (!value) continue;
    // One quote anywhere rejects the whole text, not just that pair. A subject of
    // 'x"&total_fee="0.01' would otherwise close the subject early and add a second total_fee.
    if (value->find('"') != std::string::npos) return std::nullopt;
    if (!text.empty()) text += '&';
    text += key;
    text += "=\"";
    text += *value;
    text += '"';
  }
  return text;
}

std::string escapeSignature(std::string_view base64) {
  // Of this set, Base64 only yields '+', '/' and '=', but every listed character is escaped.
  static constexpr std::string_view kReserved = "!*'();:@&=+$,/?%#[]";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The reserve leaves room for about one escape per eight characters; the string still grows past
  // that if needed.
  out.reserve(base64.size() + base64.size() / 8);
  for (char c : base64) {
    if (kReserved.find(c) != std::string_view::npos) {
      // The cast to unsigned makes both nibbles index kHex in 0..15. For example, '+' (0x2B)
      // becomes "%2B".
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

OrderSigner OrderSigner::fromSettings() {
  return OrderSigner(base::Settings::shared().text("alipayPrivateKeyPath"));
}

std::optional<std::string> OrderSigner::sign(std::string_view orderText) const {
  // A missing path and an unreadable file both leave pem empty and reach the same failure below.
  std::optional<std::string> pem = keyPath_ ? readKeyFile(*keyPath_) : std::nullopt;
  std::optional<std::string> signature;
  if (pem) {
    signature = base::crypto::rsaSha1Sign(*pem, orderText);
    // The key copy is wiped right after the signing call, whether or not a signature came back.
    wipe(*pem);
  }
  // This one log line covers a missing path, an unreadable file and a key the crypto call rejects.
  if (!signature) {
    base::logLine("rsa_private read error : private key is NULL");
    return std::nullopt;
  }
  return escapeSignature(base::crypto::base64Encode(*signature));
}

std::optional<std::string> signedAlipayOrderString(const model::OrderAlipayResp& alipay, const OrderSigner& signer,
                                                   const AlipayMerchant& merchant) {
  auto orderSpec = alipayOrderText(merchant, alipay);
  if (!orderSpec) {
    base::logLine("orderSpec: a value holds a quote; the order is not signed");
    return std::nullopt;
  }
  base::debugLine("orderSpec = " + *orderSpec);
  auto signedString = signer.sign(*orderSpec);
  if (!signedString) return std::nullopt;
  // The signature is already percent-escaped, so it holds no quote and cannot end its own pair
  // early.
  return *orderSpec + "&sign=\"" + *signedString + "\"&sign_type=\"RSA\"";
}

std::optional<std::string> signedAlipayOrderStringFor(const model::OrderAlipayResp& alipay, std::string_view amount) {
  // Both sides go through the same parser. A missing or unparsable total_fee, or an amount that
  // parses to different cents, gives nullopt: "36.00" against "35.90" stops here.
  auto fee = alipay.total_fee ? base::plainAmountCents(*alipay.total_fee) : std::nullopt;
  if (!fee || fee != base::plainAmountCents(amount)) return std::nullopt;
  return signedAlipayOrderString(alipay);
}

bool hasUsableWeixinSign(const model::OrderWeixinPayResp& weixin) {
  if (!weixin.sign) return false;
  // Characters, not bytes.
  size_t characters = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx). So '签', three bytes, counts
  // as one character and misses the two-character minimum.
  for (char c : *weixin.sign) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  }
  return characters >= 2;
}

services::PayReq payReqOf(const model::OrderWeixinPayResp& weixin, std::string amount) {
  services::PayReq request;
  request.amount = std::move(amount);
  request.openID = weixin.appid.value_or("");
  request.partnerId = weixin.partnerid.value_or("");
  request.prepayId = weixin.prepayid.value_or("");
  request.nonceStr = weixin.noncestr.value_or("");
  // NaN and negatives become 0 first, then anything above UINT32_MAX (infinity included) becomes
  // that maximum, so the cast never sees an out-of-range value. trunc drops the fraction:
  // 1700000000.9 gives 1700000000.
  double stamp = weixin.timestamp;
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  if (std::isnan(stamp) || stamp < 0) stamp = 0;
  if (stamp > kMax) stamp = kMax;
  request.timeStamp = static_cast<uint32_t>(std::trunc(stamp));
  request.package = weixin.package.value_or("");
  request.sign = weixin.sign.value_or("");
  return request;
}

}  // namespace shop
