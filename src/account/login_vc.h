#pragma once

#include <memory>

#include "kit/base_screens.h"
#include "kit/text_field.h"

namespace account {

// The sign-in screen (mobile number and password), from which registration and password recovery
// start, and the login gate every screen that needs a member asks first. After a successful login it
// pops itself, so the member lands back on the screen that asked.
class LoginVC : public kit::QUTVC {
 public:
  // The login gate: with a member signed in it answers false and does nothing; otherwise it pushes a
  // new login screen (tab bar hidden) on the caller's navigation stack and answers true, and the
  // caller stops. A caller on no stack gets true with nothing pushed.
  static bool needPushLoginVC(ui::ViewController& caller);

  void loadView() override;
  void viewDidLoad() override;

  void registerMethod();
  void backPwdMethod();
  void loginMethod();
  // Nothing sends it.
  void agreeProtocolMethod() {}

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  std::shared_ptr<kit::QUTextField> telField;
  std::shared_ptr<kit::QUTextField> pwdField;

  static constexpr double kPopDelay = 0.8;
  static constexpr const char* kCellIdentifier = "Register1VC";
};

}  // namespace account
