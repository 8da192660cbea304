#pragma once

#include <memory>
#include <string>

#include "ui/label.h"
#include "ui/text_view.h"
#include "ui/view.h"

namespace food {

// The lower half of both order forms: "商品金额" and "合计总额" with their amounts, a line, then the
// "备注:" title over a bordered note box. `gap` spaces the amounts from `above` and the sections from
// the lines; the caller ties the panel's bottom to the note box.
struct OrderAmountsBlock {
  std::shared_ptr<ui::Label> goodsPriceLable, totalLable;
  std::shared_ptr<ui::TextView> noteTextView;
};

OrderAmountsBlock addOrderAmountsBlock(ui::View& panel, ui::View& above, const std::string& amount,
                                       const ui::Font& font, double rowHeight, double gap);

}  // namespace food
