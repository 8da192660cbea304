/*
 * Builds the reservation-services grid from kServices, one tile per entry, each tagged
 * kTileTagBase plus its position. A tile tap maps the tag back to that position and pushes a plain
 * FuwuTVC titled with the service, with its bespeakid as the service type.
 */
#include "merchant/fuwu_vc.h"

#include "catalogue/custom_btn_view.h"
#include "merchant/fuwu_tvc.h"
#include "ui/navigation_controller.h"

namespace merchant {

// The order here sets both the grid order and the tags, so tag 110 is the first entry.
const FuwuVC::Service FuwuVC::kServices[5] = {
    {"美甲", "fuwu_item0.png", "962"}, {"家政", "fuwu_item1.png", "963"}, {"干洗", "fuwu_item2.png", "964"},
    {"代驾", "fuwu_item3.png", "965"}, {"桶装水", "fuwu_item4.png", "966"},
};

void FuwuVC::loadView() {
  QUVC::loadView();
  setTitle("预约服务");
  ui::View& root = *view();
  ui::View* previous = nullptr;
  for (int i = 0; i < 5; ++i) {
    auto tile = ui::make<catalogue::CustomBtnView>();
    tile->setTag(kTileTagBase + i);
    tile->textLable->setText(kServices[i].title);
    tile->imgView->setImage(ui::Image::named(kServices[i].picture));
    tile->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    root.addSubview(tile);
    // Each tile is laid out relative to the one placed before it, which is why previous is
    // tracked.
    catalogue::layoutGridTile(*tile, previous, i, root, 1.2);
    previous = tile.get();
  }
}

void FuwuVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // For example, tag 112 gives index 2, which is "干洗" with bespeakid "964". Any tag outside
  // 110–114 is ignored.
  int index = view.tag() - kTileTagBase;
  if (index < 0 || index >= 5) return;
  auto list = kit::QUTVC::initWithStyle<FuwuTVC>(ui::TableViewStyle::Plain);
  list->setTitle(kServices[index].title);
  list->setBespeakidType(kServices[index].bespeakid);
  list->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace merchant
