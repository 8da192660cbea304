#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "ui/text_field.h"

namespace account {

class Register1VC;

// The second step of registration, password recovery and password change: the new password (and,
// when registering, an optional promotion code). After success it leaves together with the phone step.
// A new password whose answer never came may have been taken: the member is told so and how to find out.
class Register2VC : public kit::QUVC {
 public:
  int vcType() const { return vcType_; }
  void setVcType(int vcType) { vcType_ = vcType; }
  const std::optional<std::string>& tel() const { return tel_; }
  void setTel(std::optional<std::string> tel) { tel_ = std::move(tel); }
  const std::optional<std::string>& code() const { return code_; }
  void setCode(std::optional<std::string> code) { code_ = std::move(code); }
  // The phone step that opened this one; the two leave together.
  void setPhoneStep(std::weak_ptr<ui::ViewController> phoneStep) { phoneStep_ = std::move(phoneStep); }

  void loadView() override;
  void viewDidLoad() override;

  // Sends the registration or the new password; nothing while one is out.
  void doneMethod();
  // Takes this screen and the phone step below it off the stack, animated: only those two, and only
  // while they are still there.
  void popToLoginVC();

  std::shared_ptr<ui::TextField> pwdField;
  // Registration only; nullptr otherwise.
  std::shared_ptr<ui::TextField> staffCodeField;

  static constexpr double kPopDelay = 0.5;
  // A new password sent without an answer: the server may have taken it, and signing in with it tells.
  static constexpr const char* kPasswordMayBeChangedText = "网络异常，密码可能已修改，请用新密码登录试试";

 private:
  int vcType_ = 0;
  std::optional<std::string> tel_, code_;
  std::weak_ptr<ui::ViewController> phoneStep_;
  bool sending_ = false;
};

}  // namespace account
