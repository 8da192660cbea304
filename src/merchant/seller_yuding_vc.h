#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "base/time.h"
#include "kit/base_screens.h"
#include "kit/text_field.h"
#include "model/models.h"
#include "shop/order_reservation.h"
#include "ui/text_view.h"

namespace merchant {

// The booking form: time, set menu or (services) address, count, name, gender, telephone, amount and
// note for one merchant, or one set menu of it, then "确定预约并支付". Cinema bookings ("969", "956",
// "957") go straight to payment with a ticket order; every other booking is first registered with the
// server ("bespeaks/bespeaks_from") and then paid as a reservation. Pressed again with the form as it
// was, the button pays that booking (and, once made, its order) again: it never books or orders twice;
// a form changed since is registered anew, so what is paid is what the form shows. After a registration
// whose outcome is unknown (no answer, or a "y" without its id) it registers none. Made with
// QUTVC::initWithStyle<SellerYudingVC>(Grouped); the caller sets the merchant, the type id and (from
// merchant detail) the set menu, then pushes it.
class SellerYudingVC : public kit::QUTVC, public ui::TextFieldDelegate, public ui::TextViewDelegate {
 public:
  const std::shared_ptr<model::Seller>& seller() const { return seller_; }
  void setSeller(std::shared_ptr<model::Seller> seller) { seller_ = std::move(seller); }
  const std::shared_ptr<model::ShopCombo>& sellerCombo() const { return sellerCombo_; }
  void setSellerCombo(std::shared_ptr<model::ShopCombo> combo) { sellerCombo_ = std::move(combo); }
  const std::optional<std::string>& bespeakid() const { return bespeakid_; }
  void setBespeakid(std::optional<std::string> bespeakid) { bespeakid_ = std::move(bespeakid); }

  // The booking being filled (made when the view loads).
  const std::shared_ptr<model::Bespeak>& item() const { return item_; }
  base::Date chooseDate() const { return chooseDate_; }
  // The amount shown in the form and handed to payment: the unit price times the count; none when the
  // price is no amount (base/money.h) or the product passes the bounds.
  base::Amount amount() const;

  void loadView() override;
  void viewDidLoad() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  void textFieldDidEndEditing(ui::TextField& field) override;
  void textViewDidChange(ui::TextView& view) override;
  void submitMethod();

  // The inputs of the rows built last (nullptr before).
  const std::shared_ptr<kit::QUTextField>& timeField() const { return timeField_; }
  const std::shared_ptr<kit::QUTextField>& addressField() const { return addressField_; }
  const std::shared_ptr<kit::QUTextField>& numField() const { return numField_; }
  const std::shared_ptr<kit::QUTextField>& nameField() const { return nameField_; }
  const std::shared_ptr<kit::QUTextField>& sexField() const { return sexField_; }
  const std::shared_ptr<kit::QUTextField>& telField() const { return telField_; }
  const std::shared_ptr<ui::TextView>& noteTextView() const { return noteTextView_; }

  static constexpr int kRowCount = 9;
  static constexpr int kFieldTag = 11;
  static constexpr const char* kDefaultNote = "该用户未填写备注";

 private:
  bool isFuwu() const;
  bool isMovie() const;
  // The booking as the form stands: what its fields show, the text being typed included, or the text of
  // its first check that fails. Writes nothing.
  std::variant<model::Bespeak, const char*> bookingAsItStands() const;
  // Its registration: what it confirms and how it is sent.
  shop::FormAsItStands formAsItStands() const;
  // The amount of a booking: the set menu's price times the count; none when it is no amount.
  static base::Amount amountOf(const model::Bespeak& booking);
  // Confirms the order in the form's payment session and opens its payment.
  void showPayment(shop::Confirmation confirmation);

  std::shared_ptr<model::Seller> seller_;
  std::shared_ptr<model::ShopCombo> sellerCombo_;
  std::optional<std::string> bespeakid_;
  std::shared_ptr<model::Bespeak> item_;
  base::Date chooseDate_{};
  std::string noteText_;
  // Registers the form's booking (once for each form as it stands) and makes and pays its order.
  std::shared_ptr<shop::OrderPaySession> session_ = std::make_shared<shop::OrderPaySession>();

  std::shared_ptr<kit::QUTextField> timeField_, addressField_, numField_, nameField_, sexField_, telField_;
  std::shared_ptr<ui::TextView> noteTextView_;
};

// The whole number at the start of a text, as a count is read: leading spaces, a sign and digits; 0
// when there is none.
int intValue(const std::string& text);

}  // namespace merchant
