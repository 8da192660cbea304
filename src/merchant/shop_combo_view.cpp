/*
 * Builds one set-menu row: an image, name, description, old and new price and a select marker,
 * placed in one of three layouts chosen by the booking type. initWithBespeakidType fixes the
 * layout once, before any subview exists, and build then makes every subview and constrains it for
 * that layout. reloadDataWithItem fills the row from a set menu and decides whether it can be
 * chosen at all. setSelectState only swaps the marker's image and keeps the chosen state in
 * selectState_.
 */
#include "merchant/shop_combo_view.h"

#include "base/money.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"

namespace merchant {

using namespace UIView_AutoSize;

// The order matters: layout_ must be set before build(), because build's switch reads it to pick
// the constraints.
std::shared_ptr<ShopComboView> ShopComboView::initWithBespeakidType(const std::optional<std::string>& bespeakidType) {
  auto row = ui::make<ShopComboView>();
  row->bespeakidType_ = bespeakidType;
  row->layout_ = layoutFor(bespeakidType);
  row->build();
  return row;
}

// Only the exact text "960" gives Hotel, and a type for which bespeakidIsMovieType holds gives
// Cinema. Any other type, no type included, is Service. No type is read as the empty string.
ShopComboView::Layout ShopComboView::layoutFor(const std::optional<std::string>& bespeakidType) {
  std::string type = bespeakidType.value_or("");
  if (type == "960") return Layout::Hotel;
  if (AFDataDefine_Additions::bespeakidIsMovieType(type)) return Layout::Cinema;
  return Layout::Service;
}

// All six subviews are made before any layout runs, because each layout method constrains them
// against one another. Service hides the image instead of leaving it out, so the same set of
// members always exists.
void ShopComboView::build() {
  setBackgroundColor(ui::Color::whiteColor());
  thumbImgView_ = newUIImageView(*this);
  thumbImgView_->setContentMode(ui::ContentMode::ScaleToFill);
  thumbImgView_->setClipsToBounds(true);
  nameLable_ = newUILableWithText(*this, std::nullopt, ui::Color::black(), ui::Font::systemFont(13));
  noteLable_ = newUILableWithText(*this, std::nullopt, ui::Color::black(), ui::Font::systemFont(10));
  noteLable_->setNumberOfLines(0);
  noteLable_->setAdjustsFontSizeToFitWidth(true);
  priceOldLable_ = newUILableWithText(*this, std::nullopt, ui::Color::gray(), ui::Font::systemFont(13));
  priceNewLable_ = newUILableWithText(*this, std::nullopt, kit::kThemeColor, ui::Font::systemFont(13));
  // A row starts with the unselected image; setSelectState switches it.
  selectImgView_ = newUIImageViewWithImg(*this, ui::Image::named(kSelectNoImage));
  switch (layout_) {
    case Layout::Hotel: layoutHotel(); break;
    case Layout::Cinema: layoutCinema(); break;
    case Layout::Service: layoutService(); break;
  }
}

// Hotel: a square image spans the row's full height at the left. The name sits just above the
// image's vertical centre and the description below it. The two prices sit right of the row's
// centre, and the marker is centred at the right edge.
void ShopComboView::layoutHotel() {
  auto* thumb = thumbImgView_.get();
  selectImgView_->makeConstraints({ui::pinSize(selectImgView_.get(), {20, 20}),
                                   selectImgView_->rightAnchor() == rightAnchor() - 10,
                                   selectImgView_->centerYAnchor() == centerYAnchor()});
  // Width equals height, so the image is a square whose side is the row's height, and the text
  // starts that far in.
  thumb->makeConstraints({thumb->topAnchor() == topAnchor(), thumb->bottomAnchor() == bottomAnchor(),
                          thumb->leftAnchor() == leftAnchor(), thumb->widthAnchor() == thumb->heightAnchor()});
  // The name ends 10 past the row's centre and the old price starts 20 past it, which leaves a 10
  // gap between them.
  nameLable_->makeConstraints({nameLable_->leftAnchor() == thumb->rightAnchor() + 10,
                               nameLable_->rightAnchor() == centerXAnchor() + 10,
                               nameLable_->bottomAnchor() == thumb->centerYAnchor() - 10,
                               nameLable_->heightAnchor() == 20});
  noteLable_->makeConstraints({noteLable_->topAnchor() == thumb->centerYAnchor() - 10,
                               noteLable_->bottomAnchor() == thumb->bottomAnchor(),
                               noteLable_->leftAnchor() == nameLable_->leftAnchor(),
                               noteLable_->rightAnchor() == nameLable_->rightAnchor()});
  priceOldLable_->makeConstraints({priceOldLable_->topAnchor() == nameLable_->topAnchor(),
                                   priceOldLable_->bottomAnchor() == nameLable_->bottomAnchor(),
                                   priceOldLable_->leftAnchor() == centerXAnchor() + 20,
                                   priceOldLable_->rightAnchor() == selectImgView_->leftAnchor() - 10});
  priceNewLable_->makeConstraints({priceNewLable_->leftAnchor() == priceOldLable_->leftAnchor(),
                                   priceNewLable_->rightAnchor() == priceOldLable_->rightAnchor(),
                                   priceNewLable_->heightAnchor() == priceOldLable_->heightAnchor(),
                                   priceNewLable_->topAnchor() == noteLable_->topAnchor()});
}

// Cinema: the name takes the top 30 of the row, with the marker on its line. The prices sit on the
// bottom 20, and the description fills whatever height lies between.
void ShopComboView::layoutCinema() {
  auto* thumb = thumbImgView_.get();
  thumb->makeConstraints({thumb->topAnchor() == topAnchor(), thumb->bottomAnchor() == bottomAnchor(),
                          thumb->leftAnchor() == leftAnchor(), thumb->widthAnchor() == thumb->heightAnchor()});
  nameLable_->makeConstraints({nameLable_->topAnchor() == thumb->topAnchor(),
                               nameLable_->leftAnchor() == thumb->rightAnchor() + 10,
                               nameLable_->rightAnchor() == selectImgView_->leftAnchor() - 10,
                               nameLable_->heightAnchor() == 30});
  selectImgView_->makeConstraints({ui::pinSize(selectImgView_.get(), {20, 20}),
                                   selectImgView_->rightAnchor() == rightAnchor() - 10,
                                   selectImgView_->centerYAnchor() == nameLable_->centerYAnchor()});
  // The old price has no right edge, so it takes its text's width, and the new price follows it 10
  // to the right on the same line.
  priceOldLable_->makeConstraints({priceOldLable_->bottomAnchor() == thumb->bottomAnchor(),
                                   priceOldLable_->heightAnchor() == 20,
                                   priceOldLable_->leftAnchor() == nameLable_->leftAnchor()});
  priceNewLable_->makeConstraints({priceNewLable_->topAnchor() == priceOldLable_->topAnchor(),
                                   priceNewLable_->bottomAnchor() == priceOldLable_->bottomAnchor(),
                                   priceNewLable_->leftAnchor() == priceOldLable_->rightAnchor() + 10});
  noteLable_->makeConstraints({noteLable_->topAnchor() == nameLable_->bottomAnchor(),
                               noteLable_->bottomAnchor() == priceOldLable_->topAnchor(),
                               noteLable_->leftAnchor() == nameLable_->leftAnchor(),
                               noteLable_->rightAnchor() == selectImgView_->rightAnchor()});
}

// Service: there is no image. Name and prices share one 40-high line above a 1-high divider, and
// the description below is at least 30 high.
void ShopComboView::layoutService() {
  thumbImgView_->setHidden(true);
  lineView_ = newDefaultLineView(*this);
  nameLable_->makeConstraints({nameLable_->topAnchor() == topAnchor(), nameLable_->leftAnchor() == leftAnchor() + 10,
                               nameLable_->heightAnchor() == 40});
  selectImgView_->makeConstraints({ui::pinSize(selectImgView_.get(), {20, 20}),
                                   selectImgView_->rightAnchor() == rightAnchor() - 10,
                                   selectImgView_->centerYAnchor() == nameLable_->centerYAnchor()});
  lineView_->makeConstraints({lineView_->topAnchor() == nameLable_->bottomAnchor(),
                              lineView_->leftAnchor() == nameLable_->leftAnchor(),
                              lineView_->rightAnchor() == selectImgView_->rightAnchor(),
                              lineView_->heightAnchor() == 1});
  noteLable_->makeConstraints({noteLable_->topAnchor() == lineView_->bottomAnchor(),
                               noteLable_->leftAnchor() == lineView_->leftAnchor(),
                               noteLable_->rightAnchor() == lineView_->rightAnchor(),
                               noteLable_->heightAnchor() >= 30});
  priceOldLable_->makeConstraints({priceOldLable_->topAnchor() == nameLable_->topAnchor(),
                                   priceOldLable_->bottomAnchor() == nameLable_->bottomAnchor(),
                                   priceOldLable_->leftAnchor() == nameLable_->rightAnchor() + 10,
                                   priceOldLable_->rightAnchor() <= selectImgView_->leftAnchor() - 10});
  priceNewLable_->makeConstraints({priceNewLable_->topAnchor() == nameLable_->topAnchor(),
                                   priceNewLable_->bottomAnchor() == nameLable_->bottomAnchor(),
                                   priceNewLable_->leftAnchor() == priceOldLable_->rightAnchor() + 10});
  // The row ends with its description.
  makeConstraints({bottomAnchor() == noteLable_->bottomAnchor()});
}

void ShopComboView::reloadDataWithItem(const std::shared_ptr<model::ShopCombo>& item) {
  // A null set menu leaves the row showing whatever it showed before.
  if (!item) return;
  nameLable_->setText(item->name);
  noteLable_->setText(item->note);
  priceOldLable_->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(item->oldprice, "元")));
  priceNewLable_->setText(base::yuanText(item->price, "元"));
  // Only a set menu priced at a plain amount can be chosen for booking ("-inf" or "12.3.4" cannot).
  bool offered = item->price && base::plainAmountCents(*item->price);
  setUserInteractionEnabled(offered);
  selectImgView_->setHidden(!offered);
  // The Service image is hidden, so no image is fetched for it. The others show "bj.png" until the
  // URL's image arrives.
  if (layout_ != Layout::Service) {
    thumbImgView_->setImageWithURL(APIObject_Additions::productImageurl(item->imgs), ui::Image::named("bj.png"));
  }
}

void ShopComboView::setSelectState(bool selected) {
  // Only the image follows the flag; whether the row is offered is not checked here.
  selectState_ = selected;
  selectImgView_->setImage(ui::Image::named(selected ? kSelectYesImage : kSelectNoImage));
}

}  // namespace merchant
