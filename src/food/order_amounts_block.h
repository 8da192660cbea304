#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/view_factories.h"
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

// The form's "确认下单并支付" button across the page 20 points under the panel, 0.15 as high as it is
// wide; the page ends 50 points under it.
template <class T, class Action>
void addOrderPayButton(ui::View& content, ui::View& panel, T* target, Action action) {
  auto pay = UIView_Custom::addBButonWithTitle(content, std::optional<std::string>("确认下单并支付"), target, action);
  pay->makeConstraints({pay->topAnchor() == panel.bottomAnchor() + 20, pay->leftAnchor() == content.leftAnchor() + 10,
                        pay->rightAnchor() == content.rightAnchor() - 10,
                        pay->heightAnchor() == pay->widthAnchor() * 0.15});
  content.makeConstraints({content.bottomAnchor() == pay->bottomAnchor() + 50});
}

}  // namespace food
