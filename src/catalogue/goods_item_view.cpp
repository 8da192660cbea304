/*
 * Builds the goods and shop tiles and the table rows that each hold two of them. Each tile's
 * didInit adds a picture and labels laid out by constraints against the tile's own width, so the
 * row decides a tile's size. Each row's didInit creates its two tiles and hands them to
 * addTilePair, which fixes their frames inside the row's content view. setHighlighted forwards the
 * touch state to the name label, whose text then turns black. Labels start with sample texts until
 * the owner fills them.
 */
#include "catalogue/goods_item_view.h"

#include "kit/view_factories.h"
#include "ui/image.h"

namespace catalogue {

using namespace UIView_AutoSize;

namespace {

// Two such lines under the square picture make a goods tile its width plus 40 points high.
constexpr double kLine = 20;  // one text line of a tile

}  // namespace

// ---------------------------------------------------------------- goods tile

void GoodsItemView::didInit() {
  kit::QUItemBtnView::didInit();
  setBackgroundColor(ui::Color::whiteColor());

  // The placeholder picture stays until the owner sets another image.
  thumbView = newUIImageViewWithImg(*this, ui::Image::named("bj.png"));
  thumbView->setContentMode(ui::ContentMode::ScaleAspectFit);
  thumbView->makeConstraints({thumbView->leftAnchor() == leftAnchor(), thumbView->rightAnchor() == rightAnchor(),
                              thumbView->topAnchor() == topAnchor(),
                              thumbView->heightAnchor() == thumbView->widthAnchor()});

  // Sample text, kept until the owner fills the tile.
  nameLable = newUILableWithText(*this, "百级红色有机苹果", ui::Color::white(0.2f), ui::Font::systemFont(12));
  nameLable->setHighlightedTextColor(ui::Color::black());
  nameLable->setNumberOfLines(2);
  nameLable->makeConstraints({nameLable->topAnchor() == thumbView->bottomAnchor(),
                              nameLable->leftAnchor() == thumbView->leftAnchor() + 5,
                              nameLable->rightAnchor() == thumbView->rightAnchor() - 5,
                              nameLable->heightAnchor() == kLine});

  priceOldLable = newUILableWithText(*this, "￥200.00", ui::Color::white(0.7f), ui::Font::systemFont(12),
                                     ui::TextAlignment::Left);
  priceOldLable->makeConstraints({priceOldLable->leftAnchor() == nameLable->leftAnchor(),
                                  priceOldLable->heightAnchor() == nameLable->heightAnchor(),
                                  priceOldLable->topAnchor() == nameLable->bottomAnchor()});

  priceNewLable = newUILableWithText(*this, "120人付款", ui::Color::red(), ui::Font::systemFont(12),
                                     ui::TextAlignment::Right);
  // Equal widths with the new price starting where the old ends split the name's width in halves,
  // e.g. 142.5 points gives 71.25 each.
  priceNewLable->makeConstraints({priceNewLable->topAnchor() == priceOldLable->topAnchor(),
                                  priceNewLable->bottomAnchor() == priceOldLable->bottomAnchor(),
                                  priceNewLable->leftAnchor() == priceOldLable->rightAnchor(),
                                  priceNewLable->rightAnchor() == nameLable->rightAnchor(),
                                  priceNewLable->widthAnchor() == priceOldLable->widthAnchor()});
}

void GoodsItemView::setHighlighted(bool highlighted, bool animated) {
  kit::QUItemBtnView::setHighlighted(highlighted, animated);
  // Without this forwarding, the name would keep its normal colour while the tile is touched.
  nameLable->setHighlighted(highlighted);
}

// ---------------------------------------------------------------- shop tile

void ShopItemView::didInit() {
  kit::QUItemBtnView::didInit();
  setBackgroundColor(ui::Color::whiteColor());

  thumbView = newUIImageViewWithImg(*this, ui::Image::named("bj.png"));
  thumbView->makeConstraints({thumbView->leftAnchor() == leftAnchor(), thumbView->rightAnchor() == rightAnchor(),
                              thumbView->topAnchor() == topAnchor(),
                              thumbView->heightAnchor() == thumbView->widthAnchor()});

  nameLable = newUILableWithText(*this, "百级红色有机苹果", ui::Color::gray(), ui::Font::systemFont(12),
                                 ui::TextAlignment::Center);
  nameLable->setHighlightedTextColor(ui::Color::black());
  nameLable->setNumberOfLines(2);
  // Unlike the goods name, this one spans the full tile width with no 5-point inset.
  nameLable->makeConstraints({nameLable->topAnchor() == thumbView->bottomAnchor(),
                              nameLable->leftAnchor() == thumbView->leftAnchor(),
                              nameLable->rightAnchor() == thumbView->rightAnchor(),
                              nameLable->heightAnchor() == kLine});
}

void ShopItemView::setHighlighted(bool highlighted, bool animated) {
  kit::QUItemBtnView::setHighlighted(highlighted, animated);
  nameLable->setHighlighted(highlighted);
}

// ---------------------------------------------------------------- rows

void GoodsTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  // The content view follows the row's height, and addTilePair derives the tiles' height from it.
  contentView()->setAutoresizingMask(ui::FlexibleHeight);

  view1 = ui::make<GoodsItemView>();
  view2 = ui::make<GoodsItemView>();
  // The tiles sit 5 below the top, flush with the bottom, 5 from the sides and apart.
  addTilePair(*contentView(), view1, view2, 5, 0, 5);
  // This runs after the tiles' own didInit set ScaleAspectFit, so the row's fill mode wins.
  view1->thumbView->setContentMode(ui::ContentMode::ScaleToFill);
  view2->thumbView->setContentMode(ui::ContentMode::ScaleToFill);
}

void ShopTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  contentView()->setAutoresizingMask(ui::FlexibleHeight);

  view1 = ui::make<ShopItemView>();
  view2 = ui::make<ShopItemView>();
  // In a row 320 points wide, the 10-point gaps leave (320 - 30) / 2 = 145 points per tile.
  addTilePair(*contentView(), view1, view2, 0, 10, 10);
}

void addTilePair(ui::View& content, const std::shared_ptr<ui::View>& left, const std::shared_ptr<ui::View>& right,
                 double top, double bottom, double gap) {
  content.addSubview(left);
  // Both tiles must be in content before either is constrained, because their constraints refer to
  // each other and to content.
  content.addSubview(right);
  left->makeConstraints({left->topAnchor() == content.topAnchor() + top,
                         left->bottomAnchor() == content.bottomAnchor() - bottom,
                         left->leftAnchor() == content.leftAnchor() + gap,
                         left->rightAnchor() == right->leftAnchor() - gap,
                         left->widthAnchor() == right->widthAnchor()});
  // These repeat the equalities against the left tile, which already fixes the tiles' shared
  // height and width.
  right->makeConstraints({right->topAnchor() == left->topAnchor(), right->bottomAnchor() == left->bottomAnchor(),
                          right->widthAnchor() == left->widthAnchor(),
                          right->rightAnchor() == content.rightAnchor() - gap});
}

}  // namespace catalogue
