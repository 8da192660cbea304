#include "merchant/fuwu_vc.h"

#include "merchant/fuwu_tiles.h"
#include "merchant/fuwu_tvc.h"
#include "ui/navigation_controller.h"

namespace merchant {

const FuwuVC::Service FuwuVC::kServices[5] = {
    {"美甲", "fuwu_item0.png", "962"}, {"家政", "fuwu_item1.png", "963"}, {"干洗", "fuwu_item2.png", "964"},
    {"代驾", "fuwu_item3.png", "965"}, {"桶装水", "fuwu_item4.png", "966"},
};

void FuwuVC::loadView() {
  QUVC::loadView();
  setTitle("预约服务");
  ui::View& root = *view();
  FuwuTileView* first = nullptr;
  FuwuTileView* previous = nullptr;
  for (int i = 0; i < 5; ++i) {
    auto tile = ui::make<FuwuTileView>();
    tile->setTag(kTileTagBase + i);
    tile->textLable->setText(kServices[i].title);
    tile->imgView->setImage(ui::Image::named(kServices[i].picture));
    tile->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    root.addSubview(tile);
    // Three a row, 5 points apart and from the edges; every tile has the first one's size.
    std::vector<ui::ConstraintSpec> specs;
    if (i % 3 == 0) {
      specs.push_back(tile->leftAnchor() == root.leftAnchor() + 5);
      specs.push_back(previous ? (tile->topAnchor() == previous->bottomAnchor() + 5)
                               : (tile->topAnchor() == root.topAnchor() + 5));
    } else {
      specs.push_back(tile->topAnchor() == previous->topAnchor());
      specs.push_back(tile->leftAnchor() == previous->rightAnchor() + 5);
    }
    if (i % 3 == 2) specs.push_back(tile->rightAnchor() == root.rightAnchor() - 5);
    if (first) {
      specs.push_back(tile->widthAnchor() == first->widthAnchor());
      specs.push_back(tile->heightAnchor() == first->heightAnchor());
    } else {
      specs.push_back(tile->heightAnchor() == tile->widthAnchor() * 1.2);
    }
    tile->makeConstraints({specs});
    if (!first) first = tile.get();
    previous = tile.get();
  }
}

void FuwuVC::selectItemBtnView(kit::QUItemBtnView& view) {
  int index = view.tag() - kTileTagBase;
  if (index < 0 || index >= 5) return;
  auto list = kit::QUTVC::initWithStyle<FuwuTVC>(ui::TableViewStyle::Plain);
  list->setTitle(kServices[index].title);
  list->setBespeakidType(kServices[index].bespeakid);
  list->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace merchant
