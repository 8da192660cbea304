#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/text_field.h"
#include "ui/button.h"

namespace account {

// The first step of registration, password recovery and password change: the mobile number, an SMS
// code asked for it, then the password step. The code is compared here with the one the reply brought;
// the server checks it again when the password step sends it.
class Register1VC : public kit::QUTVC {
 public:
  enum : int { kRegister = 0, kRecoverPassword = 1, kChangePassword = 2 };

  int vcType() const { return vcType_; }
  void setVcType(int vcType) { vcType_ = vcType; }

  void loadView() override;
  void viewDidLoad() override;

  void codeBtnMethod();
  void nextButtonPressed();
  // The 30-second countdown on the get-code button; one tick now and one each second. It holds the
  // button weakly and ends when the button is gone.
  void startTime();

  // The whole-text test of a mobile number: one or more of the server's listed prefixes, then eight
  // digits.
  static bool isValidMobile(const std::string& mobile);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  std::shared_ptr<kit::QUTextField> telField;
  std::shared_ptr<kit::QUTextField> codeField;
  std::shared_ptr<ui::Button> codeBtn;
  // The code of the last reply that carried one. Kept in memory only, never logged.
  std::optional<std::string> tagCodeStr;

  static constexpr int kCountdownSeconds = 30;
  static constexpr const char* kCodeTitle = "获取验证码";
  static constexpr const char* kCellIdentifier = "Register1VC";

 private:
  int vcType_ = kRegister;
};

}  // namespace account
