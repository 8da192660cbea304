#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/item_btn_view.h"
#include "model/models.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace merchant {

// One set menu in a merchant's list: name, description, struck old price, new price and the selection
// mark; hotels ("960") and cinemas ("969", "956", "957") also show its picture. The layout is chosen
// once, by the category type id. In the hotel and cinema layouts the owner gives the row its height; in
// the service layout the content decides it. Its owner sets tag and delegate and marks the chosen row.
class ShopComboView : public kit::QUItemBtnView {
 public:
  static std::shared_ptr<ShopComboView> initWithBespeakidType(const std::optional<std::string>& bespeakidType);

  enum class Layout : uint8_t { Hotel, Cinema, Service };
  static Layout layoutFor(const std::optional<std::string>& bespeakidType);

  void reloadDataWithItem(const std::shared_ptr<model::ShopCombo>& item);
  bool selectState() const { return selectState_; }
  void setSelectState(bool selected);

  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  Layout layout() const { return layout_; }
  const std::shared_ptr<ui::ImageView>& thumbImgView() const { return thumbImgView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& noteLable() const { return noteLable_; }
  const std::shared_ptr<ui::Label>& priceOldLable() const { return priceOldLable_; }
  const std::shared_ptr<ui::Label>& priceNewLable() const { return priceNewLable_; }
  const std::shared_ptr<ui::ImageView>& selectImgView() const { return selectImgView_; }

  static constexpr const char* kSelectYesImage = "cellSelectYes.png";
  static constexpr const char* kSelectNoImage = "cellSelectNo.png";

 private:
  void build();
  void layoutHotel();
  void layoutCinema();
  void layoutService();

  std::optional<std::string> bespeakidType_;
  Layout layout_ = Layout::Service;
  std::shared_ptr<ui::ImageView> thumbImgView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> noteLable_;
  std::shared_ptr<ui::Label> priceOldLable_;
  std::shared_ptr<ui::Label> priceNewLable_;
  std::shared_ptr<ui::ImageView> selectImgView_;
  std::shared_ptr<ui::View> lineView_;
  bool selectState_ = false;
};

}  // namespace merchant
