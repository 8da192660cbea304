#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// What the payment app shows once the provider has answered a payment the member confirmed.
struct PaymentOutcome {
  bool paid = false;
  std::string amount;  // yuan as the provider counted them ("55.90"); empty when it is not known
  std::string text;    // why it was not paid: the provider's refusal, or that it could not be reached
  std::string orderAmount;  // with kAmountMismatchText: the order's amount, which the member confirmed
  // No usable answer came (none in time, a broken one): the payment may have been taken, so the page says
  // that the result is not known and where to look (kUnknownResultText, kLookInOrdersText), never that
  // it failed.
  bool unknown = false;
};

// What a payment app says when the provider took another amount than the order's.
inline constexpr const char* kAmountMismatchText = "支付金额异常";
// What it says when the provider's answer never came.
inline constexpr const char* kUnknownResultText = "支付结果未知";
inline constexpr const char* kLookInOrdersText = "没有收到支付结果，订单可能已支付，请在\"我的订单\"里面查看";

// A screen that pays for what shows elsewhere than in "我的订单" (a fuel-card top-up, in its card's
// "充值记录") says where: the page of a payment begun in front of it whose result is not known tells the
// member to look there, in place of kLookInOrdersText.
class ShowsPurchaseElsewhere {
 public:
  virtual ~ShowsPurchaseElsewhere() = default;
  virtual std::string unknownPaymentText() const = 0;
};

// The outcome of a confirmed payment whose answer never came.
PaymentOutcome unansweredOutcome();

// What a payment app shows for a payment the provider says it took: "支付成功" with the amount its reply
// names ("total_fee"), or the order's own `orderAmount` (yuan) when it names none. A "total_fee" that is
// not the order's amount (another amount, or no readable amount) is no success: kAmountMismatchText
// with both amounts. Without a readable order amount there is nothing to hold the reply to, and it is
// taken as it stands.
PaymentOutcome paidOutcome(const std::optional<nlohmann::json>& reply, const std::string& orderAmount);

// The desktop's stand-in for a payment app's own pages: the member confirms or cancels a payment
// before the provider is told, and reads the provider's answer before going back to the application.
class PaymentConfirmer {
 public:
  virtual ~PaymentConfirmer() = default;
  // Asks the member to confirm paying `amount` (yuan, as the order gives it) for `title`. `answer` runs
  // exactly once, on the main thread, after this call returned.
  virtual void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) = 0;
  // Shows the provider's answer to a confirmed payment; `done` runs once the member is back in the
  // application (on the main thread, after this call returned).
  virtual void tell(const PaymentOutcome& outcome, std::function<void()> done) = 0;
};

// The payment app as sheets over the key window: "确认支付" or "取消"; then, until the provider answers,
// a sheet that takes no tap ("支付中..."); then "支付成功" with the amount paid, or the refusal (for an
// amount other than the order's, both amounts; for no answer, that the result is not known and where
// the purchase shows: "我的订单", or where the screen paying says, ShowsPurchaseElsewhere), and "完成". The sheets of one payment belong to the screen in front when it was asked for and leave with
// it, so nothing is left to confirm over the screens beneath.
class SheetPaymentConfirmer final : public PaymentConfirmer {
 public:
  void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) override;
  void tell(const PaymentOutcome& outcome, std::function<void()> done) override;

  static constexpr const char* kConfirmTitle = "确认支付";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kWaitingText = "支付中...";
  static constexpr const char* kPaidText = "支付成功";
  static constexpr const char* kDoneTitle = "完成";

 private:
  struct Payment;
  std::shared_ptr<Payment> current_;
};

// For tests: answers as it is told and keeps what it was asked and told.
class FakePaymentConfirmer final : public PaymentConfirmer {
 public:
  struct Question {
    std::string title, amount;
  };
  explicit FakePaymentConfirmer(bool confirms = true) : confirms_(confirms) {}
  void setConfirms(bool confirms) { confirms_ = confirms; }
  const std::vector<Question>& questions() const { return questions_; }
  const std::vector<PaymentOutcome>& outcomes() const { return outcomes_; }

  void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) override;
  void tell(const PaymentOutcome& outcome, std::function<void()> done) override;

 private:
  std::vector<Question> questions_;
  std::vector<PaymentOutcome> outcomes_;
  bool confirms_;
};

}  // namespace services
