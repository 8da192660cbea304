#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/api_object.h"
#include "base/notification_center.h"
#include "kit/failed_load.h"
#include "kit/refresh_screens.h"
#include "model/models.h"
#include "ui/button.h"

namespace account {

// Posted by the address editor after a saved address, or a change of one that may have been saved; the
// address book reloads from the server.
inline constexpr const char* kMyAddressChangedNotification = "MyAddressChangedNotification";
// A change of the book whose answer never came: the server may have made it, and the book is read again.
inline constexpr const char* kAddressMayBeDeletedText = "网络异常，地址可能已删除，请以刷新后的收货地址为准";
inline constexpr const char* kDefaultMayBeSetText = "网络异常，默认地址可能已设置，请以刷新后的收货地址为准";

// The ids of a book read whole: status "y" and a list in which every address has an id; none for any
// other answer, which tells nothing of what the book holds.
std::optional<std::set<std::string>> addressIdsOfWholeBook(const std::optional<model::Models<model::Address>>& list,
                                                           const api::APIObjectPtr& reply);

// An add of a new address whose answer never came: it may have been made. The book keeps it until a
// read of the book whole decides it, and the editor that sent it, and every editor that asked while it
// was undecided, keep what it was decided to be.
struct LostAdd {
  enum class Verdict : uint8_t {
    Unknown,    // no whole read has told yet, or none can (nothing is known of the book before it)
    NotMade,    // a whole read holds no address the book did not hold before: a new add may go
    MayBeMade,  // a whole read holds one: it may be the add's, however the server wrote the text
  };
  // The ids the book held as the add went, as last read whole; none when it never was.
  std::optional<std::set<std::string>> idsBefore;
  Verdict verdict = Verdict::Unknown;
};

// The signed-in member's delivery addresses as cards with edit, make-default and delete, and
// "新建地址" for a new one. Push it with init; it hands nothing back: a screen that shows the default
// address fetches it again when it comes back into view. The whole list is one request, every reply
// replacing it; a read that failed is said in a row above the cards (a tap reads again), never shown
// as the cards it held before without a word. One change (make-default or delete) at a time; its reply
// acts on the address it was sent for, found by id, and a list read before it landed is read again
// (the refresh base's guard). A change whose answer never came reads the book again. A book the member
// has left says nothing. An add whose answer never came is the book's to remember (LostAdd) until a
// read whole decides it; every editor of a new address opened from the book asks that read before it
// sends, and sends nothing until it has one.
class MyAddressTVC : public kit::QURefreshTVC {
 public:
  void didInit() override;
  void loadView() override;
  void viewDidLoad() override;

  void handleAddressChange();
  void reloadTableViewDataSource() override;
  void itemRightMethod();
  void editeMethod(ui::Button* sender);
  void defualtMethod(ui::Button* sender);
  void deleteMethod(ui::Button* sender);

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // For the editors of new addresses. The ids of the book as last read whole; none before one.
  const std::optional<std::set<std::string>>& wholeIds() const { return readIds_; }
  // An add sent with the book holding `idsBefore` got no answer: the book reads itself again and keeps
  // the add until a whole read decides it. The record the editors keep.
  std::shared_ptr<LostAdd> addLost(std::optional<std::set<std::string>> idsBefore);
  // The lost add no whole read has decided yet, or nullptr.
  const std::shared_ptr<LostAdd>& undecidedAdd() const { return lostAdd_; }
  // Reads the book again for an editor about to add; `answered` runs once that read is answered, whole
  // or not (at once when the book can read nothing more), and finds the verdict in the lost add.
  void readForLostAdd(std::function<void()> answered);

  // The row that says the latest read failed while the cards stay.
  const std::shared_ptr<kit::FailedLoadRow>& failedRow() const { return failedRow_; }

  static constexpr const char* kCellIdentifier = "AddressTableViewCell";
  enum : int { kCardTag = 10, kNameTag = 12, kMobileTag = 13, kAddressTag = 14, kDefaultTag = 15 };

 private:
  // The address of the card holding the button, found by where the button stands in the table.
  std::shared_ptr<model::Address> addressOfButton(ui::Button* sender);

  // The answer to a change of one address (`apply` rewrites the shown list after an agreement).
  void changeReplied(const api::APIObjectPtr& reply, const char* mayText,
                     const std::function<void(model::Models<model::Address>&)>& apply);

  // A read of the book was answered after every change this screen saw answered.
  void readAnswered(std::optional<std::set<std::string>> ids, const api::APIObjectPtr& reply);
  void askAgain() { beginHeaderRereshing(); }
  // Starts a read of the book at once, also while an editor covers it; false when the book is off its
  // stack and reads nothing more.
  bool readNow();

  base::ObserverToken addressObserver_;
  bool changing_ = false;  // a make-default or delete is out
  // The ids of the book's last whole read (status "y" and a list), none before one.
  std::optional<std::set<std::string>> readIds_;
  std::shared_ptr<LostAdd> lostAdd_;                // undecided
  std::vector<std::function<void()>> lostAddReads_;  // editors waiting for a read to decide it
  std::shared_ptr<kit::FailedLoadRow> failedRow_;
};

}  // namespace account
