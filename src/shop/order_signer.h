#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/models.h"
#include "services/wechat.h"

namespace shop {

// The URL scheme a payment app returns to this application by.
inline constexpr const char* kAlipayAppScheme = "alisdktogoappQuillmax";

// The merchant's accounts with the payment provider: the settings "alipayPartner" and "alipaySeller".
struct AlipayMerchant {
  std::optional<std::string> partner, seller;
  static AlipayMerchant fromSettings();
};

// The order text of an Alipay payment: key="value" pairs joined by "&" in the provider's order
// (partner, seller_id, out_trade_no, subject, body, total_fee, notify_url, service, payment_type,
// _input_charset, it_b_pay); values stand as they are, and a pair without a value is left out. A value
// holding a double quote would end its pair early and could add or change a field ('x"&total_fee="0.01'),
// so such a value gives no text at all (nullopt).
std::optional<std::string> alipayOrderText(const AlipayMerchant& merchant, const model::OrderAlipayResp& alipay);

// Percent-escapes every character of "!*'();:@&=+$,/?%#[]" (of a Base64 text: +, / and =).
std::string escapeSignature(std::string_view base64);

// Signs order texts with the merchant's RSA private key: RSA-SHA1 (PKCS #1 v1.5) over the text's UTF-8
// bytes, Base64 on one line, percent-escaped. The key is read from the PEM file the setting
// "alipayPrivateKeyPath" names, at each signing, into memory only; it is never written anywhere nor
// logged, and the copy is wiped once the signature is made.
class OrderSigner {
 public:
  // The signer of the settings.
  static OrderSigner fromSettings();
  explicit OrderSigner(std::optional<std::string> privateKeyPath) : keyPath_(std::move(privateKeyPath)) {}

  // The escaped signature; nullopt (and one console line) when the key cannot be read or used.
  std::optional<std::string> sign(std::string_view orderText) const;

 private:
  std::optional<std::string> keyPath_;
};

// The string handed to the Alipay SDK: the order text, then &sign="…"&sign_type="RSA". Logs the order
// text ("orderSpec = …"). nullopt when there is no order text or no signature could be made.
std::optional<std::string> signedAlipayOrderString(const model::OrderAlipayResp& alipay,
                                                   const OrderSigner& signer = OrderSigner::fromSettings(),
                                                   const AlipayMerchant& merchant = AlipayMerchant::fromSettings());

// The same, only when the reply's "total_fee" is a plain amount (base/money.h) equal to `amount`, the
// one the member was shown or confirmed; nullopt otherwise, so no other amount is handed to Alipay.
std::optional<std::string> signedAlipayOrderStringFor(const model::OrderAlipayResp& alipay, std::string_view amount);

// Whether the server's WeChat parameters carry a signature worth sending (two characters at least).
bool hasUsableWeixinSign(const model::OrderWeixinPayResp& weixin);
// The WeChat pay request of the server's parameters; nothing is computed on the device. The time stamp
// drops its fraction and is held to what the request can carry (NaN and below 0 give 0, above
// 4294967295 gives 4294967295). `amount` is the one the member was shown or confirmed, which WeChat
// shows (services::PayReq::amount).
services::PayReq payReqOf(const model::OrderWeixinPayResp& weixin, std::string amount = {});

}  // namespace shop
