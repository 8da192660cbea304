#include "catalogue/custom_btn_view.h"

#include "kit/view_factories.h"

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
  constexpr double kGap = 5;
  int column = index % 3;
  std::vector<ui::ConstraintSpec> specs;
  if (column == 0) {
    specs.push_back(tile.leftAnchor() == content.leftAnchor() + kGap);
    specs.push_back(previous ? tile.topAnchor() == previous->bottomAnchor() + kGap
                             : tile.topAnchor() == content.topAnchor() + kGap);
  } else if (previous) {
    specs.push_back(tile.topAnchor() == previous->topAnchor());
    specs.push_back(tile.leftAnchor() == previous->rightAnchor() + kGap);
    if (column == 2) specs.push_back(tile.rightAnchor() == content.rightAnchor() - kGap);
  }
  if (previous) {
    specs.push_back(tile.widthAnchor() == previous->widthAnchor());
    specs.push_back(tile.heightAnchor() == previous->heightAnchor());
  } else {
    specs.push_back(tile.heightAnchor() == tile.widthAnchor() * heightFactor);
    // A grid of one or two tiles has no third column to fix the width: a third of the row then.
    specs.push_back((tile.widthAnchor() == content.widthAnchor() * (1.0 / 3) - 20.0 / 3)
                        .withPriority(ui::LayoutPriority::DefaultLow));
  }
  tile.makeConstraints({specs});
}

}  // namespace catalogue
