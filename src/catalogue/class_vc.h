#pragma once

#include "catalogue/custom_btn_view.h"
#include "kit/base_screens.h"
#include "kit/item_btn_view.h"

namespace catalogue {

// The category tab: twelve picture tiles, three a row, each opening its area's screen with the tab bar
// hidden. Loads nothing.
class ClassVC : public kit::QUScrollVC, public kit::QUItemBtnViewDelegate {
 public:
  void loadView() override;
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  static constexpr int kTileCount = 12;
};

}  // namespace catalogue
