#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/payment_confirmer.h"
#include "services/payment_provider.h"

namespace services {

// The Alipay SDK as the program uses it: pay with a signed order string, and read the results that
// come back by return URL. Results are dictionaries whose "resultStatus" is 9000 for a payment made and
// 6001 for one the member cancelled. Callbacks run on the main thread.
class AlipaySDK {
 public:
  using CompletionBlock = std::function<void(const nlohmann::json& resultDic)>;
  virtual ~AlipaySDK() = default;

  // The installed service (the recording fake until the program installs the desktop one).
  static AlipaySDK& defaultService();
  static void setDefaultService(std::shared_ptr<AlipaySDK> service);

  // Takes the member through the payment of the order; `fromScheme` is the URL scheme a payment app
  // would return by. `callback` runs once with the result.
  virtual void payOrder(const std::string& orderStr, const std::string& fromScheme, CompletionBlock callback) = 0;
  // A payment result returned by URL (host "safepay").
  virtual void processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock completionBlock) = 0;
  // An authorisation result returned by URL: host "platformapi" (first variant) and host "safepay"
  // (second variant).
  virtual void processAuthResult(const std::string& resultUrl, CompletionBlock completionBlock) = 0;
  virtual void processAuthV2Result(const std::string& resultUrl, CompletionBlock completionBlock) = 0;
};

// The value of one key="value" pair of an order string, read as the provider reads it
// (base/quoted_pairs.h); nullopt when the key is absent or the string is not of that form.
std::optional<std::string> orderStringValue(const std::string& orderStr, const std::string& key);

// The desktop stand-in plays the payment app: the member confirms or cancels the payment of the
// order's "subject" and "total_fee" with the confirmer, and the provider is told the signed order
// string and the choice. A cancel goes straight back with the provider's 6001. A confirmed payment
// shows the provider's answer ("支付成功" and the amount, or its refusal) until the member taps "完成";
// then the callback gets the provider's "resultStatus" and "memo". A provider that says it took another
// amount than the order string's "total_fee" is no success: the page says "支付金额异常" with both
// amounts and the callback gets 6004 (the outcome is unknown: the order list tells). A provider that
// cannot be reached gives 6002; a string the provider could not read is refused with 4000 before
// anything is asked.
// Return URLs are read with the result parser and answered at once.
class DesktopAlipaySDK final : public AlipaySDK {
 public:
  DesktopAlipaySDK(std::shared_ptr<PaymentProvider> provider, std::shared_ptr<PaymentConfirmer> confirmer);

  void payOrder(const std::string& orderStr, const std::string& fromScheme, CompletionBlock callback) override;
  void processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock completionBlock) override;
  void processAuthResult(const std::string& resultUrl, CompletionBlock completionBlock) override;
  void processAuthV2Result(const std::string& resultUrl, CompletionBlock completionBlock) override;

  static constexpr const char* kNetworkErrorStatus = "6002";
  static constexpr const char* kRefusedStatus = "4000";
  static constexpr const char* kUnknownResultStatus = "6004";
  static constexpr const char* kMalformedOrderText = "订单信息格式错误";
  static constexpr const char* kRefusedText = "支付失败";

 private:
  std::shared_ptr<PaymentProvider> provider_;
  std::shared_ptr<PaymentConfirmer> confirmer_;
};

// For tests: records every call; payments wait until the test finishes them, return URLs are read with
// the result parser like the desktop's.
class RecordingAlipaySDK final : public AlipaySDK {
 public:
  struct Call {
    std::string kind;  // "payOrder", "processOrderWithPaymentResult", "processAuthResult", "processAuthV2Result"
    std::string text;  // the order string or the URL
    std::string scheme;
  };

  void payOrder(const std::string& orderStr, const std::string& fromScheme, CompletionBlock callback) override;
  void processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock completionBlock) override;
  void processAuthResult(const std::string& resultUrl, CompletionBlock completionBlock) override;
  void processAuthV2Result(const std::string& resultUrl, CompletionBlock completionBlock) override;

  const std::vector<Call>& calls() const { return calls_; }
  size_t pendingPayments() const { return pending_.size(); }
  // Answers the oldest waiting payment with {"resultStatus": status}; false when none waits.
  bool finishPayment(const std::string& resultStatus);
  // The same with a result dictionary of the test's own.
  bool finishPaymentWith(const nlohmann::json& resultDic);

 private:
  void processURL(const char* kind, const std::string& url, const CompletionBlock& completion);
  std::vector<Call> calls_;
  std::vector<CompletionBlock> pending_;
};

}  // namespace services
