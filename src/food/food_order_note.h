#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/money.h"
#include "model/fields.h"
#include "model/stored.h"
#include "ui/button.h"

namespace food {

// Characters, not bytes: "张" is one character long.
std::size_t characterCount(std::string_view text);

// The amount of the dishes in cents: each dish's price times its portions, added dish by dish. Screens
// show, send and hand on this one sum, so the three always agree. None when a dish's price is no amount
// or the sum passes the bounds (base::amountSum): nothing is ordered then.
base::Amount foodTotal(const model::Models<model::FoodGoods>& dishes);

// The order note of a takeaway or a table reservation: one block per shop, in the order in which the
// shops first appear among the dishes, each "shop: dish * 12.50元/份 * 2份 , ...  合计：25.00元" and two
// line breaks; then, when the member typed a note (blanks count), a line break and "备注：" with it.
std::string foodOrderNote(const model::Models<model::FoodGoods>& dishes, const std::string& memberNote);

// Puts a button's image above its title, each centred across the button of that size, their tops at
// the given heights: the layer's edge insets move the image and the title from their places side by side.
void stackImageAboveTitle(ui::Button& button, ui::Size size, double imageTop, double titleTop);

}  // namespace food
