#include "catalogue/custom_btn_view.h"

#include "kit/view_factories.h"
#include "ui/grid.h"

namespace catalogue {

using namespace UIView_AutoSize;

void CustomBtnView::didInit() {
  kit::QUItemBtnView::didInit();
  imgView = newUIImageView(*this);
  imgView->setContentMode(ui::ContentMode::ScaleToFill);
  imgView->makeConstraints({ui::pinEdges(imgView.get(), this)});

  textLable = newUILableWithText(*this, "", ui::Color::whiteColor(), ui::Font::boldSystemFont(15),
                                 ui::TextAlignment::Center);
  textLable->setBackgroundColor(ui::Color::white(0.65f, 0.6f));
  textLable->makeConstraints({textLable->bottomAnchor() == bottomAnchor(), textLable->leftAnchor() == leftAnchor(),
                              textLable->rightAnchor() == rightAnchor(), textLable->heightAnchor() == 22});
}

void layoutGridTile(ui::View& tile, ui::View* previous, int index, ui::View& content, double heightFactor) {
  // The columns are fixed by the content's width alone, so every tile is placed in dependency order,
  // however many there are.
  ui::placeGridTile(tile, previous, size_t(index), content, {3, 5, heightFactor});
}

}  // namespace catalogue
