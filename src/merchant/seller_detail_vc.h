#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/failed_load.h"
#include "kit/item_btn_view.h"
#include "model/models.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/markup_label.h"
#include "ui/web_view.h"

namespace merchant {

// One merchant of a reservation category: header (picture, name, discount, telephone, address), its
// set menus to choose from, its introduction page, and "预约" at the bottom, which opens the booking
// form for the chosen set menu after the login gate. Callers make it with ui::make, give it a full
// merchant or one whose only field is iD, and the category type id, then push it. Both are reloaded
// from the server; without a merchant id or a type id nothing is asked for.
class SellerDetailVC : public kit::QUScrollVC, public kit::QUItemBtnViewDelegate, public ui::WebViewDelegate {
 public:
  SellerDetailVC();

  const std::shared_ptr<model::Seller>& seller() const { return seller_; }
  void setSeller(std::shared_ptr<model::Seller> seller) { seller_ = std::move(seller); }
  const std::optional<std::string>& bespeakid() const { return bespeakid_; }
  void setBespeakid(std::optional<std::string> bespeakid) { bespeakid_ = std::move(bespeakid); }

  const model::Models<model::ShopCombo>& comboArr() const { return comboArr_; }
  int64_t selectIndex() const { return selectIndex_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void selectItemBtnView(kit::QUItemBtnView& view) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void yuyueMethod();
  void loadHotelDetail();
  void loadHotelArrData();
  // The failure row's action: asks again for the merchant, the set menus or both, whichever got no
  // answer.
  void askAgain();

  const std::shared_ptr<ui::ImageView>& topImgView() const { return topImgView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& discountLable() const { return discountLable_; }
  const std::shared_ptr<ui::Label>& addressLable() const { return addressLable_; }
  const std::shared_ptr<ui::MarkupLabel>& telLable() const { return telLable_; }
  const std::shared_ptr<ui::View>& comboView() const { return comboView_; }
  // Says, where the set menus stand, that the merchant or its set menus got no answer.
  const std::shared_ptr<kit::FailedLoadRow>& failedRow() const { return failedRow_; }
  const std::shared_ptr<ui::WebView>& hotelNoteView() const { return hotelNoteView_; }
  // nullptr until the set menus have been answered.
  const std::shared_ptr<ui::RoundedButton>& yuyueButton() const { return yuyueButton_; }

  static constexpr int kComboTagBase = 110;

 private:
  void telephoneTapped();
  void requestDetail();
  void requestSetMenus();
  // Shows the failure row while a load got no answer (the newest failure's text), folds it otherwise.
  void showFailures();

  std::shared_ptr<model::Seller> seller_;
  std::optional<std::string> bespeakid_;
  model::Models<model::ShopCombo> comboArr_;
  int64_t selectIndex_ = -1;

  std::shared_ptr<ui::ImageView> topImgView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> discountLable_;
  std::shared_ptr<ui::Label> addressLable_;
  std::shared_ptr<ui::MarkupLabel> telLable_;
  std::shared_ptr<kit::FailedLoadRow> failedRow_;
  api::APIObjectPtr detailFailure_, setMenusFailure_;  // the replies that came without an answer
  std::shared_ptr<ui::View> comboView_;
  std::shared_ptr<ui::WebView> hotelNoteView_;
  std::shared_ptr<ui::RoundedButton> yuyueButton_;
  ui::ConstraintPtr noteHeight_;
};

// The height on screen of a page laid out scrollWidth wide and scrollHeight high, shown at the screen's
// width (texts as the page answers them). A width of 0, or text that is no number, shows the page at
// scale 1; the result is finite and not negative.
double pageHeightOnScreen(const std::string& scrollHeight, const std::string& scrollWidth, double screenWidth);

}  // namespace merchant
