/*
 * Adds the two amount rows, a separator and the note box to a form panel, and returns the two
 * amount labels and the note view for the caller to keep. The rows are chained by constraints
 * downward from `above`, and the panel's bottom is left for the caller to set.
 */
#include "food/order_amounts_block.h"

#include <utility>

#include "kit/theme.h"
#include "kit/view_factories.h"

namespace food {

OrderAmountsBlock addOrderAmountsBlock(ui::View& panel, ui::View& above, const std::string& amount,
                                       const ui::Font& font, double rowHeight, double gap) {
  using namespace UIView_AutoSize;
  OrderAmountsBlock block;
  auto goodsTitle = newUILableWithText(panel, std::string("商品金额"), ui::Color::gray(), font);
  block.goodsPriceLable = newUILableWithText(panel, amount, kit::kThemeColor, font, ui::TextAlignment::Right);
  auto totalTitle = newUILableWithText(panel, std::string("合计总额"), ui::Color::gray(), font);
  block.totalLable = newUILableWithText(panel, amount, kit::kThemeColor, font, ui::TextAlignment::Right);
  ui::View* previous = &above;
  // Only the first row is spaced from `above`; top drops to 0 after it, so the total row sits
  // right under the goods row. With gap 10 and rows of 40, the goods row starts at above+10, the
  // total row at above+50 and the line at above+100.
  double top = gap;
  for (auto [title, value] : {std::pair{goodsTitle.get(), block.goodsPriceLable.get()},
                              std::pair{totalTitle.get(), block.totalLable.get()}}) {
    title->makeConstraints({title->topAnchor() == previous->bottomAnchor() + top, title->leftAnchor() == panel.leftAnchor() + 10,
                            title->widthAnchor() == 80, title->heightAnchor() == rowHeight});
    value->makeConstraints({value->topAnchor() == title->topAnchor(), value->leftAnchor() == title->rightAnchor() + 10,
                            value->rightAnchor() == panel.rightAnchor() - 10, value->heightAnchor() == rowHeight});
    previous = title;
    top = 0;
  }
  auto line = newDefaultLineView(panel);
  line->makeConstraints({line->topAnchor() == totalTitle->bottomAnchor() + gap, line->leftAnchor() == panel.leftAnchor(),
                         line->rightAnchor() == panel.rightAnchor(), line->heightAnchor() == 1});

  auto noteTitle = newUILableWithText(panel, std::string("备注:"), ui::Color::gray(), font);
  noteTitle->makeConstraints({noteTitle->topAnchor() == line->bottomAnchor() + gap,
                              noteTitle->leftAnchor() == panel.leftAnchor() + 10, noteTitle->widthAnchor() == 80,
                              noteTitle->heightAnchor() == rowHeight});
  // The note box starts right under its title with a fixed height of 100; its bottom is what the
  // caller ties the panel to.
  auto& note = block.noteTextView = newUITextView(panel);
  note->setFont(font);
  note->setBorderWidth(1);
  note->setBorderColor(kit::kLineColor);
  note->makeConstraints({note->topAnchor() == noteTitle->bottomAnchor(), note->leftAnchor() == panel.leftAnchor() + 10,
                         note->rightAnchor() == panel.rightAnchor() - 10, note->heightAnchor() == 100});
  return block;
}

}  // namespace food
