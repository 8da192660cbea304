#pragma once
// The shop screens' tests: the shared screen fixture on the sandbox, with payments that confirm by
// themselves, the clock at the real present, and the sandbox-side steps the buying tests set up with.
// Header only; include it from tests alone.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "kit/testing/screen_fixture.h"
#include "model/mapping.h"
#include "model/models.h"
#include "sandbox/test_support.h"
#include "shop/order_roads.h"

namespace shop::testing {

class ShopScreenTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override {
    sandbox();
    // The sandbox dates flash sales from the real present.
    driver().clock().set(double(std::time(nullptr)));
    driver().clock().setDeviceZone(base::RealClock().deviceZone());
    confirmer = useAutoConfirmedPayments();
  }

  // The goods of a list type as models.
  model::Models<model::GoodsThumb> goodsModelsOfType(const std::string& type) {
    return model::listFromJSON<model::GoodsThumb>(goodsOfType(type)).value_or(model::Models<model::GoodsThumb>{});
  }

  sandbox::testing::HttpReply server(const std::string& path, base::Fields fields) {
    return sandbox().post(path, std::move(fields));
  }
  // Puts goods into the member's cart and returns the cart lines (cash cart, or points with type "2").
  nlohmann::json addToCart(const std::string& productId, int num, bool points = false) {
    base::Fields f = {{"member_id", memberId()}, {"product_id", productId}, {"num", std::to_string(num)}};
    if (points) f["type"] = "2";
    auto r = server("/app/cart/inst_cart_product", f);
    EXPECT_EQ(r.statusText(), "y") << r.body;
    base::Fields l = {{"member_id", memberId()}};
    if (points) l["type"] = "2";
    return server("/app/cart/cart_list", l).json["cart"];
  }
  // Takeaways the member's other phone orders, numbered from `from` in their notes.
  void otherPhoneTakeaways(size_t count, size_t from = 0) {
    for (size_t i = from; i < from + count; ++i) {
      auto r = server("/app/order/cate_order", {{"member_id", memberId()},
                                                {"note", "外卖 " + std::to_string(i)},
                                                {"money", "9.90"},
                                                {"pay_type", "3"},
                                                {"addressid", defaultAddressId()}});
      ASSERT_EQ(r.statusText(), "y") << r.body;
    }
  }
  nlohmann::json orders() { return server("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json; }
  std::string defaultAddressId() {
    auto r = server("/app/address/default_address", {{"member_id", memberId()}});
    return r.json["address"]["id"].is_string() ? r.json["address"]["id"].get<std::string>()
                                                : r.json["address"]["id"].dump();
  }
  // The goods of a list type, as the catalogue shows them.
  nlohmann::json goodsOfType(const std::string& type) {
    return server("/app/products_app/products", {{"typeid", type}, {"offset", "0"}, {"limit", "20"}}).json["products"];
  }
  // An order of one piece of a flash sale or limited offer to the default address, as its confirmation
  // confirms it.
  Confirmation oneOf(const std::shared_ptr<model::GoodsThumb>& offer) {
    model::Address address = defaultAddress();
    auto item = std::make_shared<model::OrderMiaosPost>();
    item->member_id = memberId();
    item->number = 1;
    item->pick_up_status = 2;
    item->addressid = address.iD;
    item->productid = offer->_id;
    model::Cart line;
    line.iD = offer->_id;
    line.num = 1;
    return flashOrderConfirmation(line, item, offer->g_type_id == "673", offer->g_price, address);
  }
  // The member's default address.
  model::Address defaultAddress() {
    auto r = server("/app/address/default_address", {{"member_id", memberId()}});
    auto address = model::objectFromJSON<model::Address>(r.json["address"]);
    return address ? *address : model::Address{};
  }
  // The first goods of a flash-sale or limited-offer list that is on sale now ("马上抢"), or nullptr.
  std::shared_ptr<model::GoodsThumb> onSale(const std::string& type) {
    for (const auto& g : goodsModelsOfType(type))
      if (g->strWithTimeShow() == "马上抢") return g;
    return nullptr;
  }
  // The stock of one goods of a list type as the list shows it; -1 when it is not listed.
  int stockOf(const std::string& type, const std::optional<std::string>& id) {
    for (const auto& g : goodsModelsOfType(type))
      if (g->_id == id) return g->g_num;
    return -1;
  }
  // How many requests the sandbox logged for paths containing `path`.
  size_t requestsTo(const std::string& path) { return loggedRequests(path).size(); }

  std::shared_ptr<services::FakePaymentConfirmer> confirmer;
};

}  // namespace shop::testing
