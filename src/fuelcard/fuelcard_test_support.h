#pragma once
// Test support for the fuel-card screens, on the screen-test fixture: stacks under the application's
// opaque bar, the demo card and the member's records as the server has them, what was sent, and
// injected failures. Header only.

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/screen_fixture.h"
#include "model/models.h"
#include "sandbox/test_support.h"
#include "ui/progress_hud.h"

namespace fuelcard::testing {

class FuelcardScreenTest : public kit::testing::ScreenTest {
 protected:
  // A stack of the screens, the last on top, under the application's themed bar.
  std::shared_ptr<ui::NavigationController> showStack(std::vector<ui::ViewControllerPtr> screens) {
    auto top = screens.back();
    screens.pop_back();
    return showThemedStack(std::move(screens), std::move(top));
  }
  // Shows a list on top of the others and waits until its first load has been merged.
  template <class List>
  std::shared_ptr<ui::NavigationController> showAndLoad(const std::shared_ptr<List>& list,
                                                        std::vector<ui::ViewControllerPtr> below = {}) {
    below.push_back(list);
    auto stack = showStack(std::move(below));
    driver().advance(0.1);
    EXPECT_TRUE(waitFor([&] { return !list->tableIsReloading(); }));
    return stack;
  }

  bool topIs(const std::string& className) {
    return waitFor([&] { return driver().topClassName() == className; });
  }
  std::optional<std::string> hud() const { return ui::ProgressHUD::status(); }

  nlohmann::json server(const std::string& path, base::Fields fields) { return sandbox().post(path, std::move(fields)).json; }
  // The demo member's card as the server lists it.
  std::shared_ptr<model::OilCard> demoCard() {
    auto cards = cardsOnServer();
    EXPECT_TRUE(cards.is_array() && !cards.empty());
    auto card = std::make_shared<model::OilCard>();
    if (!cards.is_array() || cards.empty()) return card;
    const auto& id = cards[0]["jyk_id"];
    card->jyk_id = id.is_string() ? id.get<std::string>() : id.dump();
    card->jyk_card_code = cards[0]["jyk_card_code"].get<std::string>();
    return card;
  }
  // The member's cards and a card's paid top-ups, newest first, as the server has them.
  nlohmann::json cardsOnServer() { return server("/app/jyk/get_jyk", {{"member_id", memberId()}})["data"]; }
  nlohmann::json recordsOnServer(const model::OilCard& card) {
    return server("/app/jyk/get_recharge",
                  {{"member_id", memberId()}, {"jyk_id", card.jyk_id.value_or("")}, {"offset", "0"}, {"limit", "20"}})
        ["data"]["list"];
  }
  // The fields of the last request the client sent to the path (null when none).
  base::Fields lastSent(const std::string& path) const {
    auto list = sent(path);
    return list.empty() ? base::Fields() : list.back().fields;
  }

  // The next requests to the path get the fault ("http500", "status_n" with the info, "delay", ...).
  void fault(const std::string& path, const std::string& kind, const std::string& info = "", int delayMs = 0) {
    nlohmann::json f = {{"path", path}, {"kind", kind}, {"count", 1}};
    if (!info.empty()) f["info"] = info;
    if (delayMs > 0) f["delayMs"] = delayMs;
    sandbox().setFault(f);
  }
};

}  // namespace fuelcard::testing
