#pragma once
// Test support for the fuel-card screens: the shop's sandbox fixture (the sandbox on a free port, the
// demo member's sign-in, the payment apps talking to the sandbox's provider, a headless driver) with
// the demo card, the member's records as the server has them, and injected failures. Header only.

#include <memory>
#include <string>

#include "base/http/recording_transport.h"
#include "kit/refresh_screens.h"
#include "kit/view_factories.h"
#include "shop/shop_test_support.h"

namespace fuelcard::testing {

class FuelcardScreenTest : public shop::testing::ShopScreenTest {
 protected:
  void TearDown() override {
    sb().clearFaults();
    api::APIClient::setTransportForTesting(nullptr);
    ShopScreenTest::TearDown();
  }

  // The demo member's card as the server lists it.
  std::shared_ptr<model::OilCard> demoCard() {
    auto cards = server("/app/jyk/get_jyk", {{"member_id", memberId()}}).json["data"];
    EXPECT_TRUE(cards.is_array() && !cards.empty());
    auto card = std::make_shared<model::OilCard>();
    if (!cards.is_array() || cards.empty()) return card;
    card->jyk_id = cards[0]["jyk_id"].is_string() ? cards[0]["jyk_id"].get<std::string>() : cards[0]["jyk_id"].dump();
    card->jyk_card_code = cards[0]["jyk_card_code"].get<std::string>();
    return card;
  }
  // The member's cards and a card's paid top-ups, newest first, as the server has them.
  nlohmann::json cardsOnServer() { return server("/app/jyk/get_jyk", {{"member_id", memberId()}}).json["data"]; }
  nlohmann::json recordsOnServer(const model::OilCard& card) {
    return server("/app/jyk/get_recharge", {{"member_id", memberId()},
                                            {"jyk_id", card.jyk_id.value_or("")},
                                            {"offset", "0"},
                                            {"limit", "20"}})
        .json["data"]["list"];
  }

  // The fields of the last request to the path the sandbox received (null when none).
  nlohmann::json lastFieldsSentTo(const std::string& path) {
    nlohmann::json last;
    for (const auto& entry : sb().requestLog())
      if (entry.value("path", "").find(path) != std::string::npos) last = entry["fields"];
    return last;
  }

  // The next requests to the path get the fault ("http500", "status_n" with the info, ...).
  void fault(const std::string& path, const std::string& kind, const std::string& info = "", int count = 1,
             int delayMs = 0) {
    nlohmann::json f = {{"path", path}, {"kind", kind}, {"count", count}};
    if (!info.empty()) f["info"] = info;
    if (delayMs > 0) f["delayMs"] = delayMs;
    sb().setFault(f);
  }

  // From here on the client's requests go to a transport the test answers by hand.
  std::shared_ptr<base::http::RecordingTransport> recordRequests() {
    auto transport = std::make_shared<base::http::RecordingTransport>();
    api::APIClient::setTransportForTesting(transport);
    return transport;
  }

  // A stack with `screen` on top under the application's opaque theme-coloured bar, so that screens lie
  // below the bar as in the application.
  std::shared_ptr<ui::NavigationController> showStyled(std::vector<ui::ViewControllerPtr> below,
                                                       ui::ViewControllerPtr screen) {
    auto stack = ui::make<ui::NavigationController>();
    UINavigationController_Custom::loadCustomStyleWithColor(*stack, kit::kThemeColor);
    below.push_back(std::move(screen));
    stack->setViewControllers(below);
    driver->show(stack);
    driver->settle();
    return stack;
  }

  // Shows a list and waits until its first load has been merged.
  template <class List>
  void showAndLoad(const std::shared_ptr<List>& list, std::vector<ui::ViewControllerPtr> below = {}) {
    nav = showStyled(std::move(below), list);
    driver->advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !list->tableIsReloading(); }));
  }

  std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace fuelcard::testing
