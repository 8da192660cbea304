/*
 * Gives the shared screen registry the merchant screens' factories: a list for a category type, a
 * detail from a merchant and category, and the services grid. Each call makes a new screen.
 */
#include "merchant/register.h"

#include "merchant/fuwu_vc.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_tvc.h"

namespace merchant {

void registerMerchantScreens(kit::ScreenRegistry& registry) {
  registry.setSellerList([](const kit::Text& type) {
    auto list = ui::make<SellerTVC>();
    list->setBespeakidType(type);
    return ui::ViewControllerPtr(list);
  });
  registry.setSellerDetail([](std::shared_ptr<model::Seller> seller, const kit::Text& bespeakid) {
    auto detail = ui::make<SellerDetailVC>();
    // A null merchant keeps the empty one the detail's constructor made.
    if (seller) detail->setSeller(std::move(seller));
    detail->setBespeakid(bespeakid);
    return ui::ViewControllerPtr(detail);
  });
  registry.setFuwu([] { return ui::ViewControllerPtr(ui::make<FuwuVC>()); });
}

}  // namespace merchant
