/*
 * Builds the fixed twelve-tile category menu and routes each tile to its area's screen. kTiles
 * gives tile i its title and bundled image, and loadView lays the tiles out three per row, tagged
 * by index. selectItemBtnView turns a tapped tag back into that index and picks the screen. The
 * screen is either the second-level grid for one area, a registry screen, or a goods list for a
 * fixed type id. It is pushed with the bottom bar hidden.
 */
#include "catalogue/class_vc.h"

#include <string>

#include "catalogue/class_goods_tvc.h"
#include "catalogue/class_second_vc.h"
#include "catalogue/tutecan_tvc.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"

namespace catalogue {

namespace {

struct Tile {
  const char* title;
  const char* image;
};

// Sized by ClassVC::kTileCount, so entry i, tile i and case i of selectItemBtnView stay in step.
constexpr Tile kTiles[ClassVC::kTileCount] = {
    {"批发商城", "class_item0.png"}, {"美食", "class_item1.png"},      {"土特产", "class_item2.png"},
    {"酒店", "class_item3.png"},     {"休闲娱乐", "class_item4.png"},  {"生鲜果蔬", "class_item579.png"},
    {"乡村旅游", "class_item6.png"}, {"预约服务", "class_item7.png"},  {"儿童娱乐", "class_item8.png"},
    {"积分", "class_item9.png"},     {"电影票", "class_item10.png"},   {"中国石油", "class_item16.png"},
};

// Makes a goods list screen bound to the given type id.
ui::ViewControllerPtr classGoods(const char* typeId) {
  auto screen = ui::make<ClassGoodsTVC>();
  screen->setTypeId(typeId);
  return screen;
}

}  // namespace

void ClassVC::loadView() {
  kit::QUScrollVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);
  ui::View& content = *contentView();
  std::shared_ptr<CustomBtnView> previous;
  for (int i = 0; i < kTileCount; ++i) {
    auto tile = ui::make<CustomBtnView>();
    tile->setTag(kFirstTileTag + i);
    tile->textLable->setText(kTiles[i].title);
    tile->imgView->setImage(ui::Image::named(kTiles[i].image));
    content.addSubview(tile);
    tile->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    // A factor of 1.2 makes these tiles taller than wide, unlike the square tiles of the
    // second-level grid.
    layoutGridTile(*tile, previous.get(), i, content, 1.2);
    previous = tile;
  }
  // previous is set here because the loop always runs kTileCount (twelve) times.
  content.makeConstraints({content.bottomAnchor() == previous->bottomAnchor() + 20});
}

void ClassVC::selectItemBtnView(kit::QUItemBtnView& view) {
  const auto& registry = kit::ScreenRegistry::shared();
  ui::ViewControllerPtr next;
  // The tag offset is the tile index, e.g. tag 115 gives case 5, a goods list for type "700".
  switch (view.tag() - kFirstTileTag) {
    case 0: {
      auto grid = ui::make<ClassSecondVC>();
      grid->setTitle("批发商城");
      grid->setTypeId("630");
      next = grid;
      break;
    }
    case 1: next = registry.foodList(); break;
    case 2: next = ui::make<TutecanTVC>(); break;
    case 3: next = registry.sellerList("960"); break;
    case 4: next = registry.sellerList("961"); break;
    case 5: next = classGoods("700"); break;
    case 6: next = classGoods("974"); break;
    case 7: next = registry.fuwu(); break;
    case 8: next = registry.sellerList("968"); break;
    case 9: next = classGoods("669"); break;
    case 10: next = registry.sellerList("969"); break;
    case 11: next = registry.oilMenu(); break;
    default: return;
  }
  // A null screen from a factory pushes nothing.
  if (!next) return;
  next->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController()) nav->pushViewController(next, true);
}

}  // namespace catalogue
