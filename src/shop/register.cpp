#include "shop/register.h"

#include "shop/goods_detail_vc.h"

namespace shop {

void registerShopScreens(kit::ScreenRegistry& registry) {
  registry.setGoodsDetail([](std::shared_ptr<model::GoodsThumb> item, const kit::Text& type) {
    auto screen = ui::make<GoodsDetailVC>();
    screen->setBaseItem(std::move(item));
    screen->setBespeakidType(type);
    return ui::ViewControllerPtr(screen);
  });
}

}  // namespace shop
