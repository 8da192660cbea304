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

class MyAddressTVC;
struct LostAdd;

// The form of a new delivery address ("新建地址") or of a change to one ("修改地址"): receiver, mobile
// number and detailed address. A saved address posts "MyAddressChangedNotification" and the screen
// leaves 0.5 s later. The form works on a copy: the address shown in the book takes the typed values
// only once the server has agreed. A save whose answer never came may have been made: the form says so
// and the book is read again. An add whose answer never came is handed to the book that opened the
// form, which keeps it until a read of it whole decides it; while the book keeps one undecided, a new
// address (from this form or any other the book opened) goes only after such a read shows no address
// the book did not hold as the lost add went: one it did not may be the lost add's, and an "n" or an
// answer not read whole tells nothing; either way nothing is sent and the form says why. A form told
// that the book may hold what it adds sends nothing more. A form the member has left says nothing,
// moves nothing and sends nothing, whatever answer comes. A line break typed at the end of the
// detailed address is no part of it.
class MyAddressEditVC : public kit::QUScrollVC {
 public:
  bool isAddState() const { return isAddState_; }
  void setIsAddState(bool isAddState) { isAddState_ = isAddState; }
  const std::shared_ptr<model::Address>& address() const { return address_; }
  void setAddress(std::shared_ptr<model::Address> address) {
    address_ = address ? std::move(address) : std::make_shared<model::Address>();
  }
  // The book that opened the form for a new address: it keeps an add whose answer never came.
  void setBook(std::weak_ptr<MyAddressTVC> book) { book_ = std::move(book); }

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
  // After an add without an answer, the book could not be read whole, or nothing of it is known from
  // before the add: whether the add was made is unknown.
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
  // The book's read for an undecided lost add was answered: the add goes if the read decided that the
  // lost one was not made.
  void bookRead(const model::Address& edited);

  bool saving_ = false;
  std::weak_ptr<MyAddressTVC> book_;
  // The lost add this form sent or was told of, with what a read of the book decided of it.
  std::shared_ptr<LostAdd> lostAdd_;
};

}  // namespace account
