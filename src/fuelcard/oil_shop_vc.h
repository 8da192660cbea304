#pragma once

#include "kit/base_screens.h"
#include "kit/item_btn_view.h"

namespace fuelcard {

// "网上超市": the station shop's static page: its banner, six goods classes as tiles and a note on where
// to buy them. Nothing on it asks the server, and a tile only highlights.
class OilShopVC : public kit::QUScrollVC, public kit::QUItemBtnViewDelegate {
 public:
  void viewDidLoad() override;

  struct Tile {
    int tag;
    const char* title;
    const char* image;
  };
  // The goods classes, in the order of the tiles (tags 110 to 115).
  static const Tile kTiles[6];
  static constexpr const char* kNote = "备注：如需购买，请到《批发商场》→《中石油便利店》进行购买";
};

}  // namespace fuelcard
