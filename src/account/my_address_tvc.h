#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "api/api_object.h"
#include "base/notification_center.h"
#include "kit/refresh_screens.h"
#include "model/models.h"
#include "ui/button.h"

namespace account {

// Posted by the address editor after a saved address, or one that may have been saved; the address book
// reloads from the server.
inline constexpr const char* kMyAddressChangedNotification = "MyAddressChangedNotification";
// A change of the book whose answer never came: the server may have made it, and the book is read again.
inline constexpr const char* kAddressMayBeDeletedText = "网络异常，地址可能已删除，请以刷新后的收货地址为准";
inline constexpr const char* kDefaultMayBeSetText = "网络异常，默认地址可能已设置，请以刷新后的收货地址为准";

// The ids of a book read whole: status "y" and a list in which every address has an id; none for any
// other answer, which tells nothing of what the book holds.
std::optional<std::set<std::string>> addressIdsOfWholeBook(const std::optional<model::Models<model::Address>>& list,
                                                           const api::APIObjectPtr& reply);

// The signed-in member's delivery addresses as cards with edit, make-default and delete, and
// "新建地址" for a new one. Push it with init; it hands nothing back: a screen that shows the default
// address fetches it again when it comes back into view. The whole list is one request, every reply
// replacing it. One change (make-default or delete) at a time; its reply acts on the address it was
// sent for, found by id, and a list read before it landed is read again (the refresh base's guard). A
// change whose answer never came reads the book again. A book the member has left says nothing. A new
// address's editor gets the ids of the book as last read whole, so that it can tell an address its
// lost add made.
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

  // The answer to a change of one address (`apply` rewrites the shown list after an agreement).
  void changeReplied(const api::APIObjectPtr& reply, const char* mayText,
                     const std::function<void(model::Models<model::Address>&)>& apply);

  base::ObserverToken addressObserver_;
  bool changing_ = false;  // a make-default or delete is out
  // The ids of the book's last whole read (status "y" and a list), none before one.
  std::optional<std::set<std::string>> readIds_;
};

}  // namespace account
