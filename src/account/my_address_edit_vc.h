#pragma once

#include <memory>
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
// and the book is read again; the next "保存" of a new address first reads the book, and an address
// already there as typed is not added twice. A form the member has left says nothing and moves nothing.
// A line break typed at the end of the detailed address is no part of it.
class MyAddressEditVC : public kit::QUScrollVC {
 public:
  bool isAddState() const { return isAddState_; }
  void setIsAddState(bool isAddState) { isAddState_ = isAddState; }
  const std::shared_ptr<model::Address>& address() const { return address_; }
  void setAddress(std::shared_ptr<model::Address> address) {
    address_ = address ? std::move(address) : std::make_shared<model::Address>();
  }

  void loadView() override;
  void viewDidLoad() override;

  // One save from the first tap until the screen leaves: ignored while a save is under way and once one
  // has succeeded (the screen is about to leave); a refused or failed save can be tried again.
  void saveMethod();
  bool isSaving() const { return saving_; }

  // A save without an answer: the address may have been saved.
  static constexpr const char* kMaySavedText = "网络异常，地址可能已保存，请以收货地址中的为准";
  // The address a lost reply added, found in the book on the next "保存".
  static constexpr const char* kFoundSavedText = "地址已保存";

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
};

}  // namespace account
