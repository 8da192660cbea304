/*
 * Builds titles for the StandIn screens from what they are given and makes the advertisement view
 * hide itself.
 */
#include "app/stand_ins.h"

#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"

namespace app {

SellerListStandIn::SellerListStandIn(Text type)
    : StandInScreen(AFDataDefine_Additions::strWithBespeakidType(type.value_or(""))), bespeakidType(std::move(type)) {}

// With no shop, or a shop without a name, the title falls back to a fixed text.
FoodMenuStandIn::FoodMenuStandIn(std::shared_ptr<model::Shop> item)
    : StandInScreen(item && item->name ? *item->name : "美食"), baseItem(std::move(item)) {}

// Asking for the picture hides the view, so it never covers the window.
void AdStartViewStandIn::loadAdImage() { setHidden(true); }

}  // namespace app
