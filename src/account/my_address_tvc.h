#pragma once

#include <memory>

#include "base/notification_center.h"
#include "kit/refresh_screens.h"
#include "model/models.h"
#include "ui/button.h"

namespace account {

// Posted by the address editor after a saved address; the address book reloads from the server.
inline constexpr const char* kMyAddressChangedNotification = "MyAddressChangedNotification";

// The signed-in member's delivery addresses as cards with edit, make-default and delete, and
// "新建地址" for a new one. Push it with init; it hands nothing back: a screen that shows the default
// address fetches it again when it comes back into view. The whole list is one request, every reply
// replacing it.
class MyAddressTVC : public kit::QURefreshTVC {
 public:
  void didInit() override;
  void viewDidLoad() override;

  void handleAddressChange();
  void reloadTableViewDataSource() override;
  void itemRightMethod();
  void editeMethod(ui::Button* sender);
  void defualtMethod(ui::Button* sender);
  void deleteMethod(ui::Button* sender);

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr const char* kCellIdentifier = "AddressTableViewCell";
  enum : int { kCardTag = 10, kNameTag = 12, kMobileTag = 13, kAddressTag = 14, kDefaultTag = 15 };

 private:
  // The address of the card holding the button, found by where the button stands in the table.
  std::shared_ptr<model::Address> addressOfButton(ui::Button* sender);

  base::ObserverToken addressObserver_;
};

}  // namespace account
