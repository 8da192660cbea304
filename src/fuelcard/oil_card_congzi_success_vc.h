#pragma once

#include <optional>
#include <string>

#include "base/money.h"
#include "kit/base_screens.h"

namespace fuelcard {

// "加油卡充值" after a paid top-up, with its amount; its back button returns past the top-up to the
// card's records.
class OilCardCongziSuccessVC : public kit::QUVC {
 public:
  // The amount topped up, set before the page is shown.
  void setAmount(std::optional<base::Cents> amount) { amount_ = amount; }
  void viewDidLoad() override;
  bool navigationShouldPopOnBackButton() override;
  // Removes this page and the screen beneath it, animated.
  void popToFatherFatherVC();

  static constexpr const char* kAmountCaption = "充值金额：";

 private:
  std::optional<base::Cents> amount_;
};

// The customer-service number the success page gives: the setting "serviceTelephone", else the
// platform's hotline.
std::string serviceTelephone();

}  // namespace fuelcard
