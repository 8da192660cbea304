#include "shop/register.h"

#include "account/my_address_tvc.h"
#include "shop/goods_detail_vc.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_tvc.h"

namespace shop {

void registerShopScreens(kit::ScreenRegistry& registry) {
  registry.setGoodsDetail([](std::shared_ptr<model::GoodsThumb> item, const kit::Text& type) {
    auto screen = ui::make<GoodsDetailVC>();
    screen->setBaseItem(std::move(item));
    screen->setBespeakidType(type);
    return ui::ViewControllerPtr(screen);
  });
  // The address book of the account screens, for the order forms that show the default address.
  registry.setAddressList([] { return ui::ViewControllerPtr(ui::make<account::MyAddressTVC>()); });
  registry.setOrderList([] { return ui::ViewControllerPtr(kit::QUTVC::initWithStyle<OrderTVC>(ui::TableViewStyle::Plain)); });
  registry.setCart([](const kit::Text& type) {
    auto screen = ui::make<MyCartTVC>();
    screen->setBespeakidType(type);
    return ui::ViewControllerPtr(screen);
  });
}

}  // namespace shop
