#include "services/alipay.h"

#include <utility>

#include "base/quoted_pairs.h"
#include "services/alipay_result.h"
#include "services/installed.h"

namespace services {
namespace {

nlohmann::json resultOfURL(const std::string& url) {
  auto text = alipayResultTextOfURL(url);
  return alipayResultDictionary(text ? parseAlipayResult(*text) : AlipayResult{});
}

// The provider's answer as the SDK reports it: its code as text, its memo, nothing else; nullopt when
// no answer with a code came.
std::optional<nlohmann::json> resultOfProvider(const std::optional<nlohmann::json>& reply) {
  if (!reply) return std::nullopt;
  auto status = reply->find("resultStatus");
  if (status == reply->end() || !(status->is_string() || status->is_number_integer())) return std::nullopt;
  nlohmann::json dic = {{"resultStatus", status->is_string() ? status->get<std::string>() : status->dump()},
                        {"memo", ""}};
  if (auto memo = reply->find("memo"); memo != reply->end() && memo->is_string()) dic["memo"] = *memo;
  return dic;
}

// What the payment app shows for the provider's answer to a payment the member confirmed: the amount
// the provider took when it is paid (services/payment_confirmer.h), its refusal text otherwise.
PaymentOutcome outcomeOf(const nlohmann::json& result, const std::optional<nlohmann::json>& reply,
                         const std::optional<std::string>& orderAmount) {
  if (alipayResultStatus(result) == kAlipayPaid) return paidOutcome(reply, orderAmount.value_or(""));
  PaymentOutcome outcome;
  outcome.text = result.value("memo", "");
  if (outcome.text.empty()) outcome.text = DesktopAlipaySDK::kRefusedText;
  return outcome;
}

// What the application is told: the provider's result, except that a payment the app could not show
// as the order's is no success. Whether it was taken is for the order list to say.
nlohmann::json resultShown(const nlohmann::json& result, const PaymentOutcome& outcome) {
  if (outcome.text != kAmountMismatchText) return result;
  return {{"resultStatus", DesktopAlipaySDK::kUnknownResultStatus}, {"memo", kAmountMismatchText}};
}

}  // namespace

AlipaySDK& AlipaySDK::defaultService() { return Installed<AlipaySDK, RecordingAlipaySDK>::get(); }
void AlipaySDK::setDefaultService(std::shared_ptr<AlipaySDK> service) {
  Installed<AlipaySDK, RecordingAlipaySDK>::set(std::move(service));
}

std::optional<std::string> orderStringValue(const std::string& orderStr, const std::string& key) {
  auto pairs = base::parseQuotedPairs(orderStr);
  if (!pairs) return std::nullopt;
  for (const auto& [name, value] : *pairs)
    if (name == key) return value;
  return std::nullopt;
}

// ---------------------------------------------------------------- desktop

DesktopAlipaySDK::DesktopAlipaySDK(std::shared_ptr<PaymentProvider> provider,
                                   std::shared_ptr<PaymentConfirmer> confirmer)
    : provider_(std::move(provider)), confirmer_(std::move(confirmer)) {}

void DesktopAlipaySDK::payOrder(const std::string& orderStr, const std::string& fromScheme, CompletionBlock callback) {
  // The scheme is how a payment app would come back; the desktop's pages answer in process.
  (void)fromScheme;
  // Read as the provider reads it, so the sheet shows what the provider would take.
  if (!base::parseQuotedPairs(orderStr)) {
    nlohmann::json result = {{"resultStatus", kRefusedStatus}, {"memo", kMalformedOrderText}};
    confirmer_->tell({false, "", kMalformedOrderText, ""}, [callback = std::move(callback), result] { callback(result); });
    return;
  }
  auto amount = orderStringValue(orderStr, "total_fee");
  confirmer_->ask(orderStringValue(orderStr, "subject").value_or(""), amount.value_or(""),
                  [provider = provider_, confirmer = confirmer_, orderStr, amount,
                   callback = std::move(callback)](bool confirmed) {
                    if (!confirmed) {
                      // Backed out in the payment app: straight back to the application.
                      provider->alipay(orderStr, PaymentProvider::Action::cancel,
                                       [callback](std::optional<nlohmann::json> reply) {
                                         callback(resultOfProvider(reply).value_or(
                                             nlohmann::json{{"resultStatus", kNetworkErrorStatus}, {"memo", "网络连接出错"}}));
                                       });
                      return;
                    }
                    provider->alipay(orderStr, PaymentProvider::Action::pay,
                                     [confirmer, amount, callback](std::optional<nlohmann::json> reply) {
                                       auto answered = resultOfProvider(reply);
                                       // The payment went out and no answer came: it may have been taken.
                                       if (!answered) {
                                         nlohmann::json unknown = {{"resultStatus", kUnknownResultStatus},
                                                                   {"memo", kUnknownResultText}};
                                         confirmer->tell(unansweredOutcome(), [callback, unknown] { callback(unknown); });
                                         return;
                                       }
                                       PaymentOutcome outcome = outcomeOf(*answered, reply, amount);
                                       nlohmann::json result = resultShown(*answered, outcome);
                                       confirmer->tell(outcome, [callback, result] { callback(result); });
                                     });
                  });
}

void DesktopAlipaySDK::processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock completionBlock) {
  completionBlock(resultOfURL(resultUrl));
}

void DesktopAlipaySDK::processAuthResult(const std::string& resultUrl, CompletionBlock completionBlock) {
  completionBlock(resultOfURL(resultUrl));
}

void DesktopAlipaySDK::processAuthV2Result(const std::string& resultUrl, CompletionBlock completionBlock) {
  completionBlock(resultOfURL(resultUrl));
}

// ---------------------------------------------------------------- recording fake

void RecordingAlipaySDK::payOrder(const std::string& orderStr, const std::string& fromScheme,
                                  CompletionBlock callback) {
  calls_.push_back({"payOrder", orderStr, fromScheme});
  pending_.push_back(std::move(callback));
}

bool RecordingAlipaySDK::finishPayment(const std::string& resultStatus) {
  return finishPaymentWith({{"resultStatus", resultStatus}, {"memo", ""}});
}

bool RecordingAlipaySDK::finishPaymentWith(const nlohmann::json& resultDic) {
  if (pending_.empty()) return false;
  CompletionBlock callback = std::move(pending_.front());
  pending_.erase(pending_.begin());
  callback(resultDic);
  return true;
}

void RecordingAlipaySDK::processURL(const char* kind, const std::string& url, const CompletionBlock& completion) {
  calls_.push_back({kind, url, {}});
  completion(resultOfURL(url));
}

void RecordingAlipaySDK::processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock completionBlock) {
  processURL("processOrderWithPaymentResult", resultUrl, completionBlock);
}

void RecordingAlipaySDK::processAuthResult(const std::string& resultUrl, CompletionBlock completionBlock) {
  processURL("processAuthResult", resultUrl, completionBlock);
}

void RecordingAlipaySDK::processAuthV2Result(const std::string& resultUrl, CompletionBlock completionBlock) {
  processURL("processAuthV2Result", resultUrl, completionBlock);
}

}  // namespace services
