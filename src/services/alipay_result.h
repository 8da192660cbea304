#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace services {

// The status codes of an Alipay result the program tells apart.
inline constexpr int kAlipayPaid = 9000;
inline constexpr int kAlipayCancelled = 6001;
// The provider took the payment in hand but its result is not known: it may have been paid ("正在处理中",
// "支付结果未知"). The merchant's own records tell.
inline constexpr int kAlipayProcessing = 8000;
inline constexpr int kAlipayResultUnknown = 6004;
inline constexpr bool alipayResultMayBePaid(int status) {
  return status == kAlipayProcessing || status == kAlipayResultUnknown;
}
inline constexpr const char* kAlipayUnknownError = "未知错误。";

// What an Alipay result text says: its status code ("resultStatus") and its message ("memo").
struct AlipayResult {
  int statusCode = 0;  // 0 when no code could be read
  std::string statusMessage = kAlipayUnknownError;
  std::optional<std::string> result;  // the result part of the form text, when there is one
};

// Reads a result text in either of the provider's forms: a JSON object whose "memo" object holds
// "ResultStatus" (the code) and "memo" (the message), or the form text
// resultStatus={…};memo={…};result={…}. A text with neither gives code 0 and "未知错误。". Any input is
// safe: nothing throws.
AlipayResult parseAlipayResult(std::string_view text);

// The query of a return URL with its percent escapes replaced, read as UTF-8; nullopt when the URL has
// no query, an escape is broken or the bytes are not UTF-8.
std::optional<std::string> alipayResultTextOfURL(std::string_view url);

// The result as the SDK hands it to its callbacks: {"resultStatus": "9000", "memo": …} and "result"
// when there is one. The code is text, as the provider writes it.
nlohmann::json alipayResultDictionary(const AlipayResult& result);

// The "resultStatus" of a result dictionary, read strictly (services/result_code.h): a payment is paid
// only when this is exactly kAlipayPaid. nullopt when the dictionary has no readable code.
std::optional<int> alipayResultStatus(const nlohmann::json& resultDic);

// What the member may be told about a result that arrived by return URL. Such a URL can come from
// anywhere, so it is display text only and never a reason to mark an order paid: a success message for
// 9000, an error message otherwise. The text is the parsed memo as plain text, cut to kMaxLength
// characters; "未知错误。" stands for a failure without a message.
struct AlipayReturnMessage {
  bool success = false;
  std::string text;
  static constexpr size_t kMaxLength = 80;
};
AlipayReturnMessage alipayReturnMessage(std::string_view url);

// The one line an authorisation result may leave on the console: its "resultStatus", since the rest
// of it is the member's authorisation.
std::string alipayAuthResultLogLine(const nlohmann::json& resultDic);

}  // namespace services
