#pragma once

#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/item_btn_view.h"

namespace merchant {

// The reservation-services grid: five picture tiles, three a row; a tile opens the offers of its
// service.
class FuwuVC : public kit::QUVC, public kit::QUItemBtnViewDelegate {
 public:
  void loadView() override;
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  struct Service {
    const char* title;
    const char* picture;
    const char* bespeakid;
  };
  // By tile: tag 110 + index.
  static const Service kServices[5];
  static constexpr int kTileTagBase = 110;
};

}  // namespace merchant
