#pragma once

#include <cstddef>
#include <memory>

#include "kit/item_btn_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace catalogue {

// The goods tile: a square picture as wide as the tile, then a name line and a line with the old and
// the new price side by side. The owner fills it and hides what it does not use; it is its width plus
// 40 points high. Make it with ui::make.
class GoodsItemView : public kit::QUItemBtnView {
 public:
  using kit::QUItemBtnView::QUItemBtnView;
  void didInit() override;
  virtual void prepareBackground() {}
  virtual void layoutBackground() {}
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> thumbView;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::Label> priceOldLable;
  std::shared_ptr<ui::Label> priceNewLable;
};

// The shop tile: a square picture and a centred name line under it.
class ShopItemView : public kit::QUItemBtnView {
 public:
  using kit::QUItemBtnView::QUItemBtnView;
  void didInit() override;
  virtual void prepareBackground() {}
  virtual void layoutBackground() {}
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::ImageView> thumbView;
  std::shared_ptr<ui::Label> nameLable;
};

// Two goods tiles side by side, 5 points apart and from the sides, 5 points below the row's top; the
// pictures fill their squares. Row r shows items 2r and 2r + 1 of its owner's list.
class GoodsTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void didInit() override;

  std::shared_ptr<GoodsItemView> view1;
  std::shared_ptr<GoodsItemView> view2;
};

// Two shop tiles side by side, 10 points apart, from the sides and above the row's bottom.
class ShopTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void didInit() override;

  std::shared_ptr<ShopItemView> view1;
  std::shared_ptr<ShopItemView> view2;
};

// Numbers the two tiles of the row whose first item is `first` and fills them, `fill(tile, index)`,
// from a list of `count`; the right tile hides when no item is left for it.
template <class Tile, class Fill>
void fillTilePair(Tile& left, Tile& right, size_t first, size_t count, Fill&& fill) {
  left.setIndexRow(int(first));
  right.setIndexRow(int(first + 1));
  if (first < count) fill(left, first);
  if (first + 1 < count) {
    right.setHidden(false);
    fill(right, first + 1);
  } else {
    right.setHidden(true);
  }
}

// How many rows of two tiles a list of n items takes.
inline int rowsForTwoTiles(size_t n) { return static_cast<int>(n / 2 + n % 2); }

// Adds two tiles of a row side by side, equally wide: `top` below the row's top, `bottom` above its
// bottom, `gap` from either side and between them.
void addTilePair(ui::View& content, const std::shared_ptr<ui::View>& left, const std::shared_ptr<ui::View>& right,
                 double top, double bottom, double gap);

}  // namespace catalogue
