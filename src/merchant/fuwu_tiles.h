#pragma once

#include <memory>

#include "kit/item_btn_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace merchant {

// A grid tile of the services grid: the picture fills the tile and the text stands in a 22 point band
// across its bottom (white bold 15 point, centred, on translucent grey). Make it with ui::make.
class FuwuTileView : public kit::QUItemBtnView {
 public:
  using kit::QUItemBtnView::QUItemBtnView;
  void didInit() override;
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> imgView;
  std::shared_ptr<ui::Label> textLable;
};

// A white offer tile: the square picture as wide as the tile, the name line under it and the prices'
// line under that (old and new price side by side, of equal width).
class FuwuItemView : public kit::QUItemBtnView {
 public:
  using kit::QUItemBtnView::QUItemBtnView;
  void didInit() override;
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> thumbView;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::Label> priceOldLable;
  std::shared_ptr<ui::Label> priceNewLable;
};

// Two offer tiles side by side: each (row width - 15) / 2 wide, 5 points below the row's top, from its
// sides and apart, down to the row's bottom. No selection highlight.
class FuwuItemsCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void didInit() override;

  std::shared_ptr<FuwuItemView> view1;
  std::shared_ptr<FuwuItemView> view2;
};

}  // namespace merchant
