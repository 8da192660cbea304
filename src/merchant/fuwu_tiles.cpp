#include "merchant/fuwu_tiles.h"

#include "kit/view_factories.h"

namespace merchant {

using namespace UIView_AutoSize;

void FuwuTileView::didInit() {
  kit::QUItemBtnView::didInit();
  setClipsToBounds(true);
  imgView = newUIImageView(*this);
  imgView->setContentMode(ui::ContentMode::ScaleToFill);
  imgView->makeConstraints({ui::pinEdges(imgView.get(), this)});
  textLable = newUILableWithText(*this, std::nullopt, ui::Color::whiteColor(), ui::Font::boldSystemFont(15),
                                 ui::TextAlignment::Center);
  textLable->setBackgroundColor(ui::Color::white(0.65f, 0.6f));
  textLable->makeConstraints({textLable->leftAnchor() == leftAnchor(), textLable->rightAnchor() == rightAnchor(),
                              textLable->bottomAnchor() == bottomAnchor(), textLable->heightAnchor() == 22});
}

void FuwuTileView::setHighlighted(bool highlighted, bool animated) {
  kit::QUItemBtnView::setHighlighted(highlighted, animated);
  setAlpha(highlighted ? 0.7f : 1.0f);
}

}  // namespace merchant
