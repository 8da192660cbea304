#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/item_btn_view.h"
#include "kit/refresh_screens.h"
#include "ui/drop_down_menu.h"

namespace catalogue {

// The deals tab: a paged list under a one-column drop-down menu that switches between flash-sale
// goods ("824"), discount merchants ("0", which only picks the merchant request) and limited-time
// offers ("673"), two to a row. Made with QUTVC::initWithStyle (plain).
class SaleTVC : public kit::QURefreshPageCustomTVC,
                public ui::DropDownMenuDataSource,
                public ui::DropDownMenuDelegate,
                public kit::QUItemBtnViewDelegate {
 public:
  SaleTVC();

  void loadView() override;
  void reloadTableViewDataSource() override;

  int numberOfColumnsInMenu(ui::DropDownMenu& menu) override;
  int menuNumberOfRowsInColumn(ui::DropDownMenu& menu, int column) override;
  std::string menuTitleForRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) override;
  void menuDidSelectRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) override;

  void selectItemBtnView(kit::QUItemBtnView& view) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  std::vector<std::string> classArr1;
  std::string typeId = "824";

  const std::shared_ptr<ui::DropDownMenu>& menuView() const { return menu_; }

 private:
  bool showsMerchants() const { return typeId != "824" && typeId != "673"; }

  std::shared_ptr<ui::DropDownMenu> menu_;
};

}  // namespace catalogue
