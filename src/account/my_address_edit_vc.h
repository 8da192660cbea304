#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace account {

// A one-line value as typed in a text view, where Enter ends a line: without the line breaks at its end.
std::string withoutEndingLineBreaks(std::string text);

// The form of a new delivery address ("新建地址") or of a change to one ("修改地址"): receiver, mobile
// number and detailed address. A saved address posts "MyAddressChangedNotification" and the screen
// leaves 0.5 s later. The form works on a copy: the address shown in the book takes the typed values
// only once the server has agreed. A save whose answer never came may have been made: the form says so
// and the book is read again. A new address is then added again only on a book read whole that holds
// no address but those it held before the first add (the ids the book handed over): an address there
// that was not may be the lost add's, and an "n" or an answer not read whole tells nothing; either way
// nothing is sent and the form says why. A form the member has left says nothing, moves nothing and
// sends nothing, whatever answer comes. A line break typed at the end of the detailed address is no
// part of it.
class MyAddressEditVC : public kit::QUScrollVC {
 public:
  bool isAddState() const { return isAddState_; }
  void setIsAddState(bool isAddState) { isAddState_ = isAddState; }
  const std::shared_ptr<model::Address>& address() const { return address_; }
  void setAddress(std::shared_ptr<model::Address> address) {
    address_ = address ? std::move(address) : std::make_shared<model::Address>();
  }
  // The ids the book held before this form's first add, as the book last read them whole (none when
  // it never has).
  void setBookIdsBefore(std::optional<std::set<std::string>> ids) { bookIdsBefore_ = std::move(ids); }

  void loadView() override;
  void viewDidLoad() override;

  // One save from the first tap until the screen leaves: ignored while a save is under way and once one
  // has succeeded (the screen is about to leave); a refused or failed save can be tried again.
  void saveMethod();
  bool isSaving() const { return saving_; }

  // A save without an answer: the address may have been saved.
  static constexpr const char* kMaySavedText = "网络异常，地址可能已保存，请以收货地址中的为准";
  // After an add without an answer, the book holds an address it did not hold before: it may be this one.
  static constexpr const char* kMayBeInBookText = "收货地址中有一个新地址，可能就是这一个，请返回查看";
  // After an add without an answer, the book could not be read: whether the add was made is unknown.
  static constexpr const char* kBookUnreadText = "暂时无法确认地址是否已保存，请稍后再试";

  std::shared_ptr<ui::TextField> nameField;
  std::shared_ptr<ui::TextField> telField;
  std::shared_ptr<ui::TextView> addressTextView;

  static constexpr double kPopDelay = 0.5;

 private:
  std::shared_ptr<model::Address> address_ = std::make_shared<model::Address>();
  bool isAddState_ = false;
  void send(const model::Address& edited);
  void saved(const model::Address& edited, const std::optional<std::string>& text);

  bool saving_ = false;
  bool addMayBeMade_ = false;  // an add went and no answer came
  std::optional<std::set<std::string>> bookIdsBefore_;
};

}  // namespace account
