#pragma once

#include <memory>

#include "kit/item_btn_view.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace catalogue {

// The picture tile of every fixed grid: a picture filling the tile under a translucent grey title band
// 22 points high along its bottom. Owners tell tiles apart by their tag. Make it with ui::make.
class CustomBtnView : public kit::QUItemBtnView {
 public:
  using kit::QUItemBtnView::QUItemBtnView;
  void didInit() override;

  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> textLable;
};

// Places tile `index` of a three-column grid in `content`, 5 points apart and from the sides: a row
// starts under the previous tile, the others stand right of it; every tile has the first one's size,
// whose height is `heightFactor` times its width.
void layoutGridTile(ui::View& tile, ui::View* previous, int index, ui::View& content, double heightFactor);

// Tags of grid tiles: the first tile's, counting up by index.
inline constexpr int kFirstTileTag = 110;

}  // namespace catalogue
