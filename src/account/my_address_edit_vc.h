#pragma once

#include <memory>

#include "kit/base_screens.h"
#include "model/models.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace account {

// The form of a new delivery address ("新建地址") or of a change to one ("修改地址"): receiver, mobile
// number and detailed address. A saved address posts "MyAddressChangedNotification" and the screen
// leaves 0.5 s later. The form works on a copy: the address shown in the book takes the typed values
// only once the server has agreed.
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

  std::shared_ptr<ui::TextField> nameField;
  std::shared_ptr<ui::TextField> telField;
  std::shared_ptr<ui::TextView> addressTextView;

  static constexpr double kPopDelay = 0.5;

 private:
  std::shared_ptr<model::Address> address_ = std::make_shared<model::Address>();
  bool isAddState_ = false;
  bool saving_ = false;
};

}  // namespace account
