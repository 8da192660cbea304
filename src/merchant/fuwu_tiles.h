#pragma once

#include <memory>

#include "kit/item_btn_view.h"
#include "ui/image_view.h"
#include "ui/label.h"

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

}  // namespace merchant
