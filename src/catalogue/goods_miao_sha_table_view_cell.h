#pragma once

#include <memory>

#include "catalogue/goods_item_view.h"
#include "kit/table_arr.h"
#include "model/models.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"

namespace catalogue {

// The flash-sale tile: the goods tile with two more lines under the prices, the pieces left and the
// state of the sale. Its width plus 80 points high; the picture keeps its aspect.
class GoodsMiaoItemView : public GoodsItemView {
 public:
  using GoodsItemView::GoodsItemView;
  void didInit() override;
  void setHighlighted(bool highlighted, bool animated) override;

  std::shared_ptr<ui::Label> numLable;
  std::shared_ptr<ui::Label> timeLable;
};

// Two flash-sale tiles side by side, 5 points from the sides, apart and above the row's bottom. Unlike
// the plain goods row it fills its tiles itself from the owner's list of goods.
class GoodsMiaoShaTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void didInit() override;

  // Row r shows goods 2r and 2r + 1 of the list; the right tile hides past the end. The sale state is
  // worked out now, so a row shows the state at the moment it is filled.
  void reloadWithIndexPath(ui::IndexPath indexPath, const kit::TableArr& tableArr);

  // The flash-sale row of a table, made the first time with a clear background, its tiles reporting
  // to `delegate`, filled from `tableArr`.
  static std::shared_ptr<GoodsMiaoShaTableViewCell> dequeueFilled(ui::TableView& tableView, ui::IndexPath indexPath,
                                                                  const kit::TableArr& tableArr,
                                                                  const std::weak_ptr<kit::QUItemBtnViewDelegate>& delegate);

  std::shared_ptr<GoodsMiaoItemView> view1;
  std::shared_ptr<GoodsMiaoItemView> view2;
};

}  // namespace catalogue
