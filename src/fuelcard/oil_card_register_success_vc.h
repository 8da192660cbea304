#pragma once

#include "kit/base_screens.h"

namespace fuelcard {

// "加油卡申请" after the application was taken; its back button returns past the form to the card list.
class OilCardRegisterSuccessVC : public kit::QUVC {
 public:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool navigationShouldPopOnBackButton() override;
  // Removes this page and the form beneath it, animated.
  void popToFatherFatherVC();

  static constexpr const char* kMessage = "申请提交代办成功，请保持电话畅通";
};

}  // namespace fuelcard
