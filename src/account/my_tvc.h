#pragma once

#include <memory>

#include "base/notification_center.h"
#include "kit/base_screens.h"
#include "ui/button.h"
#include "ui/label.h"

namespace account {

// The root of the "我的" tab: the member's avatar, points and rank, rows to the orders, the delivery
// addresses, the profile and the password change, and logout. Signed out, every row and the avatar
// lead to the login screen. It redraws from the stored member each time it appears and when the
// member object changes, and asks the server for the member when the member's data changed.
class MyTVC : public kit::QUTVC {
 public:
  void didInit() override;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void handleUserInfoNeedChange();
  void handleUserInfoChange();
  void loadUserInfoUI();
  // Also while a member is signed in.
  void loginMethod();
  void loginOutButtonPressed();

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  std::shared_ptr<ui::Button> loginBtn;
  std::shared_ptr<ui::Label> integralLable;
  std::shared_ptr<ui::Label> ranksLable;

  static constexpr const char* kCellIdentifier = "Cell_MyTable";

 private:
  void push(ui::ViewControllerPtr screen);

  base::ObserverToken needChangeObserver_;
  base::ObserverToken changedObserver_;
};

}  // namespace account
