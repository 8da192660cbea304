/*
 * Defines the tile views of the service screens and the table cell that places two of them side by
 * side. Each view builds its subviews and constraints once in didInit. After that, only its look
 * changes, when it is highlighted. The cell's two tiles share the row width equally.
 */
#include "merchant/fuwu_tiles.h"

#include "kit/view_factories.h"

namespace merchant {

using namespace UIView_AutoSize;

void FuwuTileView::didInit() {
  kit::QUItemBtnView::didInit();
  // Clipping keeps the stretched picture inside the tile's bounds.
  setClipsToBounds(true);
  imgView = newUIImageView(*this);
  imgView->setContentMode(ui::ContentMode::ScaleToFill);
  imgView->makeConstraints({ui::pinEdges(imgView.get(), this)});
  textLable = newUILableWithText(*this, std::nullopt, ui::Color::whiteColor(), ui::Font::boldSystemFont(15),
                                 ui::TextAlignment::Center);
  textLable->setBackgroundColor(ui::Color::white(0.65f, 0.6f));
  // A 22-point band across the tile's bottom, drawn over the picture, carries the centred white
  // title.
  textLable->makeConstraints({textLable->leftAnchor() == leftAnchor(), textLable->rightAnchor() == rightAnchor(),
                              textLable->bottomAnchor() == bottomAnchor(), textLable->heightAnchor() == 22});
}

void FuwuTileView::setHighlighted(bool highlighted, bool animated) {
  kit::QUItemBtnView::setHighlighted(highlighted, animated);
  // Dims the whole tile to 70% while pressed and restores full opacity on release.
  setAlpha(highlighted ? 0.7f : 1.0f);
}

void FuwuItemView::didInit() {
  kit::QUItemBtnView::didInit();
  setBackgroundColor(ui::Color::whiteColor());
  thumbView = newUIImageViewWithImg(*this, ui::Image::named("bj.png"));
  thumbView->setContentMode(ui::ContentMode::ScaleToFill);
  // Square picture at the tile's width; the name and price rows of 20 points each follow below it,
  // so a tile is its width plus 40 high.
  thumbView->makeConstraints({thumbView->topAnchor() == topAnchor(), thumbView->leftAnchor() == leftAnchor(),
                              thumbView->rightAnchor() == rightAnchor(),
                              thumbView->heightAnchor() == thumbView->widthAnchor()});
  nameLable = newUILableWithText(*this, std::nullopt, ui::Color::white(0.2f), ui::Font::systemFont(12));
  nameLable->makeConstraints({nameLable->topAnchor() == thumbView->bottomAnchor(),
                              nameLable->leftAnchor() == leftAnchor() + 5, nameLable->rightAnchor() == rightAnchor() - 5,
                              nameLable->heightAnchor() == 20});
  priceOldLable = newUILableWithText(*this, std::nullopt, ui::Color::gray(), ui::Font::systemFont(12),
                                     ui::TextAlignment::Center);
  priceNewLable = newUILableWithText(*this, std::nullopt, ui::Color::black(), ui::Font::systemFont(12),
                                     ui::TextAlignment::Center);
  priceOldLable->makeConstraints({priceOldLable->topAnchor() == nameLable->bottomAnchor(),
                                  priceOldLable->leftAnchor() == leftAnchor(), priceOldLable->heightAnchor() == 20});
  // Same top, equal widths and no gap between them: the old price takes the left half of the row
  // and the new price the right half.
  priceNewLable->makeConstraints({priceNewLable->topAnchor() == priceOldLable->topAnchor(),
                                  priceNewLable->leftAnchor() == priceOldLable->rightAnchor(),
                                  priceNewLable->rightAnchor() == rightAnchor(),
                                  priceNewLable->widthAnchor() == priceOldLable->widthAnchor(),
                                  priceNewLable->heightAnchor() == 20});
}

void FuwuItemView::setHighlighted(bool highlighted, bool animated) {
  kit::QUItemBtnView::setHighlighted(highlighted, animated);
  // Pressed tiles turn light grey and go back to white on release.
  setBackgroundColor(highlighted ? ui::Color::white(0.9f) : ui::Color::whiteColor());
}

void FuwuItemsCell::didInit() {
  ui::TableViewCell::didInit();
  // No row selection look, so a press shows only through each tile's own highlight.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = *contentView();
  view1 = ui::make<FuwuItemView>();
  view2 = ui::make<FuwuItemView>();
  content.addSubview(view1);
  content.addSubview(view2);
  // 5 points in from the left and top and flush with the bottom, so the next row's top inset makes
  // the 5-point gap between rows.
  view1->makeConstraints({view1->leftAnchor() == content.leftAnchor() + 5, view1->topAnchor() == content.topAnchor() + 5,
                          view1->bottomAnchor() == content.bottomAnchor()});
  // Equal widths with 5-point gaps at the left, middle and right make each tile (content width -
  // 15) / 2 wide.
  view2->makeConstraints({view2->leftAnchor() == view1->rightAnchor() + 5, view2->topAnchor() == view1->topAnchor(),
                          view2->bottomAnchor() == view1->bottomAnchor(),
                          view2->rightAnchor() == content.rightAnchor() - 5,
                          view2->widthAnchor() == view1->widthAnchor()});
}

}  // namespace merchant
