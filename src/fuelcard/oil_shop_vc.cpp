/*
 * Lays out the shop screen's scrolling content when its view loads. It places a full-width banner,
 * then the kTiles entries as a three-column grid of tagged tiles that report taps to this
 * controller, then a wrapping note under the last tile. Sizes come from the main screen's width,
 * and positions are constraints chained from the content's top to its bottom.
 */
#include "fuelcard/oil_shop_vc.h"

#include "catalogue/custom_btn_view.h"
#include "fuelcard/pictures.h"
#include "kit/view_factories.h"
#include "ui/device.h"

namespace fuelcard {

using namespace UIView_AutoSize;

const OilShopVC::Tile OilShopVC::kTiles[6] = {
    {110, "粮食副食", "OilShopClass_1.png"}, {111, "润滑油", "oilClass1.png"}, {112, "香烟", "oilClass2.jpg"},
    {113, "休闲食品", "oilClass3.jpg"},      {114, "饮料", "oilClass4.jpg"},   {115, "酒类", "oilClass5.png"},
};

void OilShopVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle("网上超市");
  view()->setBackgroundColor(ui::Color::rgb(0.694f, 0.702f, 0.71f));
  ui::View& content = *contentView();
  const double width = ui::Screen::mainScreen().bounds().width();

  auto banner = newUIImageViewWithImg(content, ui::Image::named(kShopBannerImage));
  banner->makeConstraints({banner->topAnchor() == content.topAnchor(), banner->leftAnchor() == content.leftAnchor(),
                           banner->rightAnchor() == content.rightAnchor(), banner->heightAnchor() == width * 0.4});

  const double gap = 5;
  // At 375 points wide, each tile is (375 − 20) / 3 ≈ 118.3 wide and ≈ 142 tall.
  const double tileWidth = (width - 4 * gap) / 3;
  const double tileHeight = tileWidth * 1.2;
  std::shared_ptr<ui::View> last = banner;
  for (size_t i = 0; i < std::size(kTiles); ++i) {
    const Tile& tile = kTiles[i];
    auto view = ui::make<catalogue::CustomBtnView>();
    content.addSubview(view);
    view->setTag(tile.tag);
    view->textLable->setText(tile.title);
    view->imgView->setImage(ui::Image::named(tile.image));
    view->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    // Entry 4 is row 1, column 1: a tile height plus two gaps below the banner, and a tile width
    // plus two gaps from the left.
    const size_t row = i / 3, column = i % 3;
    view->makeConstraints({view->topAnchor() == banner->bottomAnchor() + gap + double(row) * (tileHeight + gap),
                           view->leftAnchor() == content.leftAnchor() + gap + double(column) * (tileWidth + gap),
                           view->widthAnchor() == tileWidth, view->heightAnchor() == tileHeight});
    last = view;
  }

  auto note = newUILableWithText(content, std::optional<std::string>(kNote), ui::Color::whiteColor());
  note->setNumberOfLines(0);
  // Pinning the note 20 above the content's bottom is what sets the scroll content's height.
  note->makeConstraints({note->topAnchor() == last->bottomAnchor(), note->leftAnchor() == content.leftAnchor() + gap,
                         note->rightAnchor() == content.rightAnchor() - gap, note->heightAnchor() == 60.0,
                         note->bottomAnchor() == content.bottomAnchor() - 20});
}

}  // namespace fuelcard
