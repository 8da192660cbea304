#pragma once

#include <string>

#include "kit/base_screens.h"

namespace fuelcard {

// "加油卡充值" after a paid top-up; its back button returns past the top-up to the card's records.
class OilCardCongziSuccessVC : public kit::QUVC {
 public:
  void viewDidLoad() override;
  bool navigationShouldPopOnBackButton() override;
  // Removes this page and the screen beneath it, animated.
  void popToFatherFatherVC();
};

// The customer-service number the success page gives: the setting "serviceTelephone", else the
// platform's hotline.
std::string serviceTelephone();

}  // namespace fuelcard
