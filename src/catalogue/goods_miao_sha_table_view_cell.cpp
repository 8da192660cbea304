/*
 * Extends the goods tile with two more lines and puts two such tiles in a table row.
 * GoodsMiaoItemView stacks a count line and a time line under the price line. dequeueFilled reuses
 * a row by identifier or makes one, then points both tiles at the given delegate. It then calls
 * reloadWithIndexPath, which maps row r to items 2r and 2r + 1 of tableArr. Each tile is filled
 * from a model::GoodsThumb by fill, and a tile with no item is hidden.
 */
#include "catalogue/goods_miao_sha_table_view_cell.h"

#include "base/money.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/models.h"

namespace catalogue {

using namespace UIView_AutoSize;

void GoodsMiaoItemView::didInit() {
  GoodsItemView::didInit();
  numLable = newUILableWithText(*this, "", ui::Color::black(), ui::Font::systemFont(12));
  numLable->makeConstraints({numLable->leftAnchor() == nameLable->leftAnchor(),
                             numLable->rightAnchor() == nameLable->rightAnchor(),
                             numLable->heightAnchor() == nameLable->heightAnchor(),
                             numLable->topAnchor() == priceNewLable->bottomAnchor()});
  // Sample text, replaced by strWithTimeShow when the tile is filled.
  timeLable = newUILableWithText(*this, "120人付款", ui::Color::rgb(0.004f, 0.706f, 0.616f), ui::Font::systemFont(12));
  timeLable->makeConstraints({timeLable->leftAnchor() == nameLable->leftAnchor(),
                              timeLable->rightAnchor() == nameLable->rightAnchor(),
                              timeLable->heightAnchor() == nameLable->heightAnchor(),
                              timeLable->topAnchor() == numLable->bottomAnchor()});
}

void GoodsMiaoItemView::setHighlighted(bool highlighted, bool animated) {
  GoodsItemView::setHighlighted(highlighted, animated);
}

void GoodsMiaoShaTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView()->setAutoresizingMask(ui::FlexibleHeight);

  view1 = ui::make<GoodsMiaoItemView>();
  view2 = ui::make<GoodsMiaoItemView>();
  // The tiles sit flush with the top, 5 above the bottom, 5 from the sides and apart.
  addTilePair(*contentView(), view1, view2, 0, 5, 5);
}

namespace {

void fill(GoodsMiaoItemView& tile, const model::GoodsThumb& goods) {
  tile.nameLable->setText(goods.g_name);
  tile.priceOldLable->setAttributedText(
      NSAttributedString_Custom::hengxianWithStr(base::yuanText(goods.g_yprice)));
  tile.priceNewLable->setText(base::yuanText(goods.g_price));
  // For example, g_num 3 gives "还剩余:3件".
  tile.numLable->setText("还剩余:" + std::to_string(goods.g_num) + "件");
  tile.timeLable->setText(goods.strWithTimeShow());
  tile.thumbView->setImageWithURL(APIObject_Additions::goodsImageurl(goods.g_img));
}

}  // namespace

void GoodsMiaoShaTableViewCell::reloadWithIndexPath(ui::IndexPath indexPath, const kit::TableArr& tableArr) {
  // Row 2 of a 5-item list has first = 4: tile 1 shows item 4, and tile 2 hides because the size,
  // 5, is not greater than 5.
  const size_t first = size_t(indexPath.row) * 2;
  view1->setIndexRow(int(first));
  view2->setIndexRow(int(first + 1));
  if (tableArr.size() > first) {
    // An item that is not a GoodsThumb gets no fill, so the tile keeps the texts it had.
    if (auto goods = tableArr.at<model::GoodsThumb>(first)) fill(*view1, *goods);
  } else {
    view1->setHidden(true);
  }
  if (tableArr.size() > first + 1) {
    // A reused row may arrive with this tile hidden, so it is shown again before filling.
    view2->setHidden(false);
    if (auto goods = tableArr.at<model::GoodsThumb>(first + 1)) fill(*view2, *goods);
  } else {
    view2->setHidden(true);
  }
}

std::shared_ptr<GoodsMiaoShaTableViewCell> GoodsMiaoShaTableViewCell::dequeueFilled(
    ui::TableView& tableView, ui::IndexPath indexPath, const kit::TableArr& tableArr,
    const std::weak_ptr<kit::QUItemBtnViewDelegate>& delegate) {
  static const std::string kIdentifier = "GoodsMiaoShaTableViewCell";
  // When the cast of the reused row to this type gives null, a new row is made instead.
  auto cell = std::dynamic_pointer_cast<GoodsMiaoShaTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) {
    cell = ui::make<GoodsMiaoShaTableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
  }
  // The delegates are set on every call, reused row or new, so taps reach the caller's delegate.
  cell->view1->setDelegate(delegate);
  cell->view2->setDelegate(delegate);
  cell->reloadWithIndexPath(indexPath, tableArr);
  return cell;
}

}  // namespace catalogue
