#include "services/alipay.h"

#include <utility>

#include "services/alipay_result.h"
#include "services/installed.h"

namespace services {
namespace {

nlohmann::json resultOfURL(const std::string& url) {
  auto text = alipayResultTextOfURL(url);
  return alipayResultDictionary(text ? parseAlipayResult(*text) : AlipayResult{});
}

// The provider's answer as the SDK reports it: its code as text, its memo, nothing else.
nlohmann::json resultOfProvider(const std::optional<nlohmann::json>& reply) {
  if (reply) {
    auto status = reply->find("resultStatus");
    if (status != reply->end() && (status->is_string() || status->is_number_integer())) {
      nlohmann::json dic = {{"resultStatus", status->is_string() ? status->get<std::string>() : status->dump()},
                            {"memo", ""}};
      if (auto memo = reply->find("memo"); memo != reply->end() && memo->is_string()) dic["memo"] = *memo;
      return dic;
    }
  }
  return {{"resultStatus", DesktopAlipaySDK::kNetworkErrorStatus}, {"memo", "网络连接出错"}};
}

}  // namespace

AlipaySDK& AlipaySDK::defaultService() { return Installed<AlipaySDK, RecordingAlipaySDK>::get(); }
void AlipaySDK::setDefaultService(std::shared_ptr<AlipaySDK> service) {
  Installed<AlipaySDK, RecordingAlipaySDK>::set(std::move(service));
}

std::optional<std::string> orderStringValue(const std::string& orderStr, const std::string& key) {
  const std::string open = key + "=\"";
  size_t at = 0;
  for (;; ++at) {
    at = orderStr.find(open, at);
    if (at == std::string::npos) return std::nullopt;
    if (at == 0 || orderStr[at - 1] == '&') break;
  }
  size_t start = at + open.size();
  size_t end = orderStr.find("\"&", start);
  if (end == std::string::npos) {
    end = orderStr.size();
    if (end > start && orderStr.back() == '"') --end;
  }
  return orderStr.substr(start, end - start);
}

// ---------------------------------------------------------------- desktop

DesktopAlipaySDK::DesktopAlipaySDK(std::shared_ptr<PaymentProvider> provider,
                                   std::shared_ptr<PaymentConfirmer> confirmer)
    : provider_(std::move(provider)), confirmer_(std::move(confirmer)) {}

void DesktopAlipaySDK::payOrder(const std::string& orderStr, const std::string& fromScheme, CompletionBlock callback) {
  // The scheme is how a payment app would come back; the desktop's confirmation answers in process.
  (void)fromScheme;
  auto title = orderStringValue(orderStr, "subject").value_or("");
  auto amount = orderStringValue(orderStr, "total_fee").value_or("");
  confirmer_->ask(title, amount, [provider = provider_, orderStr, callback = std::move(callback)](bool confirmed) {
    auto action = confirmed ? PaymentProvider::Action::pay : PaymentProvider::Action::cancel;
    provider->alipay(orderStr, action,
                     [callback](std::optional<nlohmann::json> reply) { callback(resultOfProvider(reply)); });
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
  if (pending_.empty()) return false;
  CompletionBlock callback = std::move(pending_.front());
  pending_.erase(pending_.begin());
  callback({{"resultStatus", resultStatus}, {"memo", ""}});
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
