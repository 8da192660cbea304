#pragma once

// What the catalogue's screen tests share: the screens opened through the registry, noted instead of
// made, and small builders of replies and models.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/screens.h"
#include "model/models.h"

namespace catalogue::tab_testing {

// One screen a tap asked the registry for: which, the id of what it shows and the type it passes on.
struct Opened {
  std::string screen;  // "goods", "seller", "food", "foodList", "sellerList", "classSecond", "classGoods", "tutecan"
  std::optional<std::string> id;
  std::optional<std::string> type;
  std::optional<std::string> title;
  bool operator==(const Opened&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Opened& o) {
  return out << o.screen << "(" << o.id.value_or("-") << ", " << o.type.value_or("-") << ", "
             << o.title.value_or("-") << ")";
}

// Fills the registry with factories that note each request and make a titled stand-in.
inline std::shared_ptr<std::vector<Opened>> noteOpenedScreens(kit::ScreenRegistry& registry) {
  auto opened = std::make_shared<std::vector<Opened>>();
  auto screen = [opened](Opened o) {
    opened->push_back(o);
    return ui::ViewControllerPtr(ui::make<kit::StandInVC>(o.screen));
  };
  registry.setGoodsDetail([screen](std::shared_ptr<model::GoodsThumb> item, const kit::Text& type) {
    return screen({"goods", item->_id, type, {}});
  });
  registry.setSellerDetail([screen](std::shared_ptr<model::Seller> seller, const kit::Text& type) {
    return screen({"seller", seller->iD, type, {}});
  });
  registry.setFoodMenu([screen](std::shared_ptr<model::Shop> shop) { return screen({"food", shop->shop_id, {}, {}}); });
  registry.setFoodList([screen] { return screen({"foodList", {}, {}, {}}); });
  registry.setSellerList([screen](const kit::Text& type) { return screen({"sellerList", {}, type, {}}); });
  registry.setClassSecond(
      [screen](const kit::Text& type, const kit::Text& title) { return screen({"classSecond", {}, type, title}); });
  registry.setClassGoods([screen](const kit::Text& type) { return screen({"classGoods", {}, type, {}}); });
  registry.setTutecan([screen] { return screen({"tutecan", {}, {}, {}}); });
  return opened;
}

inline nlohmann::json goodsJSON(const std::string& id, const std::string& name) {
  return {{"_id", id}, {"g_name", name}, {"g_yprice", 20}, {"g_price", 12.5}, {"g_img", id + ".png"}, {"g_num", 3}};
}

inline nlohmann::json sellerJSON(const std::string& id, const std::string& name, const std::string& bespeakid = "") {
  return {{"id", id},         {"name", name},         {"oldprice", 30}, {"newprice", 18},
          {"bimgs_url", "s.png"}, {"imgs", id + ".png"}, {"bespeakid", bespeakid}};
}

}  // namespace catalogue::tab_testing
