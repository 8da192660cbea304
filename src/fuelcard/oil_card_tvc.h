#pragma once

#include "base/notification_center.h"
#include "kit/refresh_screens.h"

namespace fuelcard {

// "我的加油卡": the member's fuel cards, all in one load, under the fuel company's banner, with the
// application button below them. A card opens its top-up records. An application that went through, or
// may have, has it read again, whether it is in front or under the form.
class OilCardTVC : public kit::QURefreshTVC {
 public:
  void didInit() override;
  void viewDidLoad() override;
  void reloadTableViewDataSource() override;

  // "加油卡申请": the application form.
  void addMethod();

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

 private:
  base::ObserverToken cardsChanged_;
};

}  // namespace fuelcard
