#pragma once

#include <functional>
#include <string>
#include <vector>

namespace services {

// The desktop's stand-in for a payment app's own confirmation: the member confirms or cancels a
// payment before the provider is told.
class PaymentConfirmer {
 public:
  virtual ~PaymentConfirmer() = default;
  // Asks the member to confirm paying `amount` (yuan, as the order gives it) for `title`. `answer` runs
  // exactly once, on the main thread, after this call returned.
  virtual void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) = 0;
};

// Asks with an action sheet over the key window: "确认支付" or "取消".
class SheetPaymentConfirmer final : public PaymentConfirmer {
 public:
  void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) override;
};

// For tests: answers as it is told and keeps what it was asked.
class FakePaymentConfirmer final : public PaymentConfirmer {
 public:
  struct Question {
    std::string title, amount;
  };
  explicit FakePaymentConfirmer(bool confirms = true) : confirms_(confirms) {}
  void setConfirms(bool confirms) { confirms_ = confirms; }
  const std::vector<Question>& questions() const { return questions_; }

  void ask(const std::string& title, const std::string& amount, std::function<void(bool confirmed)> answer) override;

 private:
  std::vector<Question> questions_;
  bool confirms_;
};

}  // namespace services
