/*
 * Builds the text and total of a food order, and lays out a button with its image above its title.
 * characterCount and foodTotal stand alone. foodOrderNote groups the dishes by shop id and writes
 * one block per shop. It calls foodTotal for each shop's subtotal, so the note's sums follow the
 * same rules as the order total. stackImageAboveTitle only sets the button's edge insets, reading
 * its current image and its title's size.
 */
#include "food/food_order_note.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/money.h"

namespace food {

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // Counts each byte that is not a UTF-8 continuation byte (top bits 10), so a three-byte
  // character counts once.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

base::Amount foodTotal(const model::Models<model::FoodGoods>& dishes) {
  return base::amountSum(
      dishes, [](const auto& dish) { return dish ? base::amountCents(dish->price) : base::Amount(0); },
      [](const auto& dish) { return dish ? dish->num : 0; });
}

std::string foodOrderNote(const model::Models<model::FoodGoods>& dishes, const std::string& memberNote) {
  // Shops in the order they first appear; a dish without a shop id is grouped with the others that
  // have none.
  std::vector<std::pair<std::string, model::Models<model::FoodGoods>>> shops;
  for (const auto& dish : dishes) {
    // Null entries are skipped here, and foodTotal counts them as zero.
    if (!dish) continue;
    std::string shopId = dish->shopId.value_or("");
    auto it = shops.begin();
    while (it != shops.end() && it->first != shopId) ++it;
    if (it == shops.end()) {
      shops.emplace_back(shopId, model::Models<model::FoodGoods>{});
      // emplace_back may invalidate it, so it is taken again from the new end.
      it = shops.end() - 1;
    }
    it->second.push_back(dish);
  }

  std::string note;
  for (const auto& [shopId, list] : shops) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const model::FoodGoods& dish = *list[i];
      if (i == 0) note += dish.shopName.value_or("") + ": ";
      base::Amount price = base::amountCents(dish.price);
      note += dish.name.value_or("") + " * " + base::centsText(price) + "元/份 * " +
              std::to_string(dish.num) + "份";
      if (i + 1 < list.size()) {
        note += " , ";
      } else {
        // The subtotal covers only this shop's dishes and ends its block with two line breaks.
        base::Amount subtotal = foodTotal(list);
        note += "  合计：" + base::centsText(subtotal) + "元\n\n";
      }
    }
  }
  if (!memberNote.empty()) note += "\n备注：" + memberNote;
  return note;
}

void stackImageAboveTitle(ui::Button& button, ui::Size size, double imageTop, double titleTop) {
  ui::Size image = button.currentImage() ? button.currentImage()->size() : ui::Size{};
  // Side by side the title would only get the width the image leaves; stacked, it may use the whole.
  button.setContentEdgeInsets({0, -image.width / 2, 0, -image.width / 2});
  ui::Size title = button.titleLabel()->intrinsicContentSize();
  title.width = std::min(title.width, size.width);
  // Example: width 100, image 20 and title 40 give left 20; the image then shifts by 50 - 10 - 20
  // = 20, which centres it.
  double left = (size.width - image.width - title.width) / 2;
  auto moveBy = [](double dx, double dy) { return ui::EdgeInsets{dy, dx, -dy, -dx}; };
  button.setImageEdgeInsets(
      moveBy(size.width / 2 - image.width / 2 - left, imageTop - (size.height - image.height) / 2));
  button.setTitleEdgeInsets(
      moveBy(size.width / 2 - title.width / 2 - (left + image.width), titleTop - (size.height - title.height) / 2));
}

}  // namespace food
