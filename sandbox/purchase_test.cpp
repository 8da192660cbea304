// Buying from end to end: carts, orders of every road, the payment provider's two services, the order
// list and detail, reservations, cinema tickets and fuel-card top-ups.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace sandbox::testing {
namespace {

using nlohmann::json;

int64_t cents(double yuan) { return std::llround(yuan * 100); }
int64_t cents(const json& text) { return std::llround(std::stod(text.get<std::string>()) * 100); }

class Purchase : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();
  json settings = sb.clientSettings();

  // A reply that must succeed.
  json yes(const std::string& path, base::Fields fields) {
    auto r = sb.post(path, std::move(fields));
    EXPECT_EQ(r.statusText(), "y") << path << ": " << r.body;
    return r.json;
  }

  std::string privateKey() {
    std::ifstream in(settings["alipayPrivateKeyPath"].get<std::string>());
    std::stringstream pem;
    pem << in.rdbuf();
    return pem.str();
  }

  json payAlipay(const std::string& orderString, const std::string& action = "pay") {
    return sb.postUnsigned("/pay/alipay", {{"order", orderString}, {"action", action}}).json;
  }
  json payAlipay(const json& alipay) { return payAlipay(alipayOrderString(settings, alipay, privateKey())); }
  json payWechat(base::Fields fields) { return sb.postUnsigned("/pay/wechat", fields).json; }

  std::string defaultAddress() { return yes("/app/address/default_address", {{"member_id", "1"}})["address"]["id"]; }
  json goods(const std::string& typeId) {
    return yes("/app/products_app/products", {{"typeid", typeId}, {"offset", "0"}, {"limit", "20"}})["products"];
  }
  json cart(bool points = false) {
    base::Fields f = {{"member_id", "1"}};
    if (points) f["type"] = "2";
    return sb.post("/app/cart/cart_list", f).json["cart"];
  }
  json detail(const std::string& orderId) {
    return yes("/app/order/order_detail", {{"memberid", "1"}, {"order_id", orderId}, {"offset", "0"}, {"limit", "20"}});
  }
  std::string payStatus(const std::string& orderId) { return detail(orderId)["pay_status"]; }
};

// The control route reprices goods as a merchant would: the next order is made at the new price.
TEST_F(Purchase, GoodsRepricedThroughTheControlRouteAreOrderedAtTheirNewPrice) {
  json offer = goods("6309")[0];
  std::string id = offer["_id"], was = offer["g_price"].is_string() ? offer["g_price"].get<std::string>() : offer["g_price"].dump();
  auto reprice = [&](json body) { return sb.postRaw("/__sandbox/price", body.dump(), "application/json"); };
  EXPECT_EQ(reprice({{"goods", id}, {"g_price", "131.90"}}).status, 200);
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", id}, {"num", "1"}});
  std::string line;
  for (auto& l : cart())
    if (l["gift_id"] == id) line = l["id"];
  json order = yes("/app/order/add_order", {{"member_id", "1"}, {"pay_type", "3"}, {"pick_up_status", "2"},
                                            {"cart_ids", line}, {"addressid", defaultAddress()}});
  EXPECT_EQ(detail(order["order_id"])["total_price"], 131.9);
  EXPECT_EQ(reprice({{"goods", id}, {"g_price", was}}).status, 200);
  EXPECT_EQ(reprice({{"goods", "no-such-goods"}, {"g_price", "1.00"}}).status, 404);
  for (const json& bad : {json{{"goods", id}}, json{{"goods", id}, {"g_price", "abc"}}, json{{"goods", 1}, {"g_price", "1.00"}},
                          json{{"goods", id}, {"g_integral", "1.5"}}, json{{"goods", id}, {"g_integral", 100}}})
    EXPECT_EQ(reprice(bad).status, 400) << bad.dump();
  // Points goods take their new points as they are exchanged.
  json points = goods("6691")[0];
  std::string pointsId = points["_id"];
  EXPECT_EQ(reprice({{"goods", pointsId}, {"g_integral", "1000"}}).status, 200);
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", pointsId}, {"num", "1"}, {"type", "2"}});
  json held = yes("/app/cart/cart_list", {{"member_id", "1"}, {"type", "2"}})["cart"];
  ASSERT_FALSE(held.empty());
  EXPECT_DOUBLE_EQ(held[0]["integral"].get<double>(), 1000);
  EXPECT_EQ(sb.postRaw("/__sandbox/price", json{{"goods", id}, {"g_price", "1.00"}}.dump(), "text/plain").status, 415);
}

TEST_F(Purchase, ACartIsFilledChangedAndOrderedThenPaidWithAlipay) {
  json specialties = goods("826");
  std::string a = specialties[0]["_id"], b = specialties[1]["_id"], c = specialties[2]["_id"];
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", a}, {"num", "1"}});
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", a}, {"num", "2"}});
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", b}, {"num", "1"}});
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", c}, {"num", "1"}});
  std::map<std::string, json> byGoods;
  for (auto& l : cart()) byGoods[l["gift_id"]] = l;
  ASSERT_TRUE(byGoods.count(a) && byGoods.count(b) && byGoods.count(c));
  EXPECT_EQ(byGoods[a]["num"], 3);  // the same goods joins its line
  EXPECT_EQ(byGoods[a]["name"], specialties[0]["g_name"]);
  EXPECT_TRUE(byGoods[a]["id"].is_string());
  for (auto& l : cart(true)) EXPECT_NE(l["gift_id"], a);  // the points cart is another cart

  std::string lineA = byGoods[a]["id"], lineB = byGoods[b]["id"], lineC = byGoods[c]["id"];
  yes("/app/cart/upd_cart", {{"member_id", "1"}, {"cart_id", lineA}, {"num", "2"}});
  // A deleted id among the ones sent is passed over.
  yes("/app/cart/del_cart", {{"member_id", "1"}, {"cart_id", lineC + ",999999," + lineC}});
  auto inCart = [&](const std::string& line) {
    for (auto& l : cart())
      if (l["id"] == line) return true;
    return false;
  };
  EXPECT_FALSE(inCart(lineC));
  EXPECT_TRUE(inCart(lineA));

  json reply = yes("/app/order/add_order", {{"member_id", "1"},
                                            {"pay_type", "3"},
                                            {"pick_up_status", "1"},
                                            {"addressid", defaultAddress()},
                                            {"cart_ids", lineA + "," + lineB},
                                            {"pstime", "2030-01-01 10:00:00"},
                                            {"note", "放门口"}});
  ASSERT_TRUE(reply.contains("alipay")) << reply;
  EXPECT_FALSE(reply.contains("weixin"));
  json alipay = reply["alipay"];
  int64_t expected =
      cents(specialties[0]["g_price"].get<double>()) * 2 + cents(specialties[1]["g_price"].get<double>());
  EXPECT_EQ(cents(alipay["total_fee"]), expected);
  for (const char* key : {"out_trade_no", "subject", "body", "notify_url"})
    EXPECT_FALSE(alipay[key].get<std::string>().empty()) << key;
  std::string orderId = reply["order_id"];
  // Ordered lines leave the cart.
  EXPECT_FALSE(inCart(lineA) || inCart(lineB));
  EXPECT_EQ(payStatus(orderId), "未付款");

  std::string good = alipayOrderString(settings, alipay, privateKey());
  std::string flipped = good;
  size_t at = flipped.find("out_trade_no=\"") + 15;
  flipped[at] = flipped[at] == '1' ? '2' : '1';
  json refused = payAlipay(flipped);
  EXPECT_EQ(refused["resultStatus"], "4000");
  EXPECT_EQ(refused["memo"], "订单签名验证失败");
  // A string signed properly but for another amount is refused against the order record.
  json cheaper = alipay;
  cheaper["total_fee"] = "0.01";
  refused = payAlipay(cheaper);
  EXPECT_EQ(refused["resultStatus"], "4000");
  EXPECT_EQ(refused["memo"], "支付金额与订单不符");
  EXPECT_EQ(payAlipay(good, "cancel")["resultStatus"], "6001");
  EXPECT_EQ(payStatus(orderId), "未付款");

  json paid = payAlipay(good);
  EXPECT_EQ(paid["resultStatus"], "9000") << paid;
  EXPECT_EQ(payAlipay(good)["resultStatus"], "4000");  // never twice

  json first = yes("/app/order/orders", {{"id", "1"}, {"offset", "0"}, {"limit", "20"}})["orders"][0];
  EXPECT_EQ(first["id"], orderId);
  EXPECT_EQ(first["code"], alipay["out_trade_no"]);
  EXPECT_EQ(first["num"], 3);
  EXPECT_EQ(cents(first["money"].get<double>()), expected);
  EXPECT_EQ(first["pay_status"], "已付款");
  EXPECT_FALSE(first["ordertime"].get<std::string>().empty());
  json d = detail(orderId);
  EXPECT_EQ(d["pay_status"], "已付款");
  EXPECT_EQ(cents(d["total_price"].get<double>()), expected);
  EXPECT_EQ(d["note"], "放门口");
  EXPECT_FALSE(d["dispatching"]["consignee"].get<std::string>().empty());
  ASSERT_EQ(d["orders"].size(), 2u);
  EXPECT_EQ(d["orders"][0]["product_id"], a);
  EXPECT_EQ(d["orders"][0]["number"], 2);
  EXPECT_EQ(d["orders"][0]["product_name"], specialties[0]["g_name"]);
}

TEST_F(Purchase, SwitchingTheServiceReachesTheSameOrderAndAnUnpaidOrderIsPaidAgainWithWechat) {
  std::string g = goods("826")[3]["_id"];
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", g}, {"num", "1"}});
  std::string line;
  for (auto& l : cart())
    if (l["gift_id"] == g) line = l["id"];
  base::Fields order = {{"member_id", "1"},
                        {"pay_type", "2"},
                        {"pick_up_status", "2"},
                        {"addressid", defaultAddress()},
                        {"cart_ids", line}};
  json wechat = yes("/app/order/add_order", order);
  ASSERT_TRUE(wechat.contains("weixin"));
  order["pay_type"] = "3";
  json alipay = yes("/app/order/add_order", order);
  EXPECT_EQ(alipay["order_id"], wechat["order_id"]);
  ASSERT_TRUE(alipay.contains("alipay"));
  std::string orderId = alipay["order_id"];

  // The member left without paying; later, from the order detail, with WeChat.
  json again = yes("/app/order/order_pay", {{"member_id", "1"}, {"order_id", orderId}, {"pay_type", "2"}});
  ASSERT_TRUE(again.contains("weixin"));
  EXPECT_EQ(payWechat(wechatPayFields(again["weixin"]))["errCode"], 0);
  EXPECT_EQ(payStatus(orderId), "已付款");
  auto refused = sb.post("/app/order/order_pay", {{"member_id", "1"}, {"order_id", orderId}, {"pay_type", "3"}});
  EXPECT_EQ(refused.info(), "该订单已支付，无需重复支付");
  EXPECT_EQ(sb.post("/app/order/add_order", order).info(), "该订单已支付");
}

TEST_F(Purchase, AFlashSaleIsPaidWithWechatAfterItsParametersAreChecked) {
  json flash = goods("824");  // windows by position: 0 later today, 4 running, 5 sold out, 6 ended
  base::Fields order = {
      {"member_id", "1"}, {"number", "1"}, {"pay_type", "2"}, {"pick_up_status", "2"}, {"productid", flash[4]["_id"]}};
  for (auto [index, info] : {std::pair{0, "抢购尚未开始"}, {6, "抢购已结束"}}) {
    base::Fields f = order;
    f["productid"] = flash[index]["_id"];
    EXPECT_EQ(sb.post("/app/order/neworder", f).info(), info);
  }
  base::Fields soldOut = order;
  soldOut["productid"] = flash[5]["_id"];
  EXPECT_EQ(sb.post("/app/order/neworder", soldOut).info(), "「" + flash[5]["g_name"].get<std::string>() + "」已售罄");

  json reply = yes("/app/order/neworder", order);
  json weixin = reply["weixin"];
  EXPECT_EQ(weixin["appid"], settings["wechatAppId"]);
  EXPECT_EQ(weixin["package"], "Sign=WXPay");
  EXPECT_TRUE(weixin["timestamp"].is_number_integer());
  EXPECT_EQ(weixin["sign"].get<std::string>().size(), 32u);
  std::string orderId = reply["order_id"];

  base::Fields good = wechatPayFields(weixin);
  for (const char* key : {"sign", "noncestr", "timestamp", "partnerid"}) {
    base::Fields bad = good;
    std::string v = bad[key];
    v.back() = v.back() == '1' ? '2' : '1';
    bad[key] = v;
    EXPECT_EQ(payWechat(bad)["errCode"], -1) << key;
  }
  base::Fields unknown = good;
  unknown["prepayid"] = "wx000";
  EXPECT_EQ(payWechat(unknown)["errStr"], "预支付交易不存在");
  base::Fields cancel = good;
  cancel["action"] = "cancel";
  EXPECT_EQ(payWechat(cancel)["errCode"], -2);
  EXPECT_EQ(payStatus(orderId), "未付款");
  EXPECT_EQ(payWechat(good)["errCode"], 0);
  EXPECT_EQ(payWechat(good)["errCode"], -1);
  EXPECT_EQ(payStatus(orderId), "已付款");
  EXPECT_EQ(cents(detail(orderId)["total_price"].get<double>()), cents(flash[4]["g_price"].get<double>()));
}

TEST_F(Purchase, APointsOrderIsSettledAtOnceFromTheMembersPoints) {
  auto points = [&] {
    return std::stoll(yes("/app/member/member_data", {{"id", "1"}})["member"]["integral"].get<std::string>());
  };
  int64_t before = points();
  json cheapest, dearest;
  for (const char* type : {"6691", "6692", "6693"})
    for (auto& g : goods(type)) {
      int64_t cost = std::stoll(g["g_integral"].get<std::string>());
      if (cheapest.is_null() || cost < std::stoll(cheapest["g_integral"].get<std::string>())) cheapest = g;
      if (dearest.is_null() || cost > std::stoll(dearest["g_integral"].get<std::string>())) dearest = g;
    }
  int64_t cost = std::stoll(cheapest["g_integral"].get<std::string>());
  ASSERT_LE(cost, before);
  ASSERT_GT(std::stoll(dearest["g_integral"].get<std::string>()), before - cost);

  // Goods outside the points mall cannot be bought with points.
  EXPECT_EQ(sb.post("/app/cart/inst_cart_product",
                    {{"member_id", "1"}, {"product_id", goods("826")[0]["_id"]}, {"num", "1"}, {"type", "2"}})
                .info(),
            "该商品不能用积分兑换");
  yes("/app/cart/inst_cart_product",
      {{"member_id", "1"}, {"product_id", cheapest["_id"]}, {"num", "1"}, {"type", "2"}});
  yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", dearest["_id"]}, {"num", "1"}, {"type", "2"}});
  std::map<std::string, std::string> lineOf;
  for (auto& l : cart(true)) lineOf[l["gift_id"]] = l["id"];
  ASSERT_EQ(lineOf.size(), 2u);
  EXPECT_EQ(cart(true)[0]["integral"].get<double>(), std::stod(dearest["g_integral"].get<std::string>()));

  base::Fields order = {{"member_id", "1"},
                        {"pay_type", "3"},
                        {"pick_up_status", "1"},
                        {"addressid", defaultAddress()},
                        {"cart_ids", lineOf[cheapest["_id"]]}};
  EXPECT_EQ(sb.post("/app/order/add_order", order).info(), "积分购物车的商品只能用积分兑换");
  order["pay_type"] = "4";
  order["cart_ids"] = lineOf[dearest["_id"]];
  EXPECT_EQ(sb.post("/app/order/add_order", order).info().rfind("积分不足", 0), 0u);
  EXPECT_EQ(points(), before);

  order["cart_ids"] = lineOf[cheapest["_id"]];
  json reply = yes("/app/order/add_order", order);
  EXPECT_EQ(reply["info"], "兑换成功");
  EXPECT_FALSE(reply.contains("weixin") || reply.contains("alipay"));
  EXPECT_EQ(points(), before - cost);
  json d = detail(reply["order_id"]);
  EXPECT_EQ(d["pay_status"], "已付款");
  EXPECT_EQ(d["orders"][0]["integral"], cost);
  ASSERT_EQ(cart(true).size(), 1u);  // the dearer goods waits in the cart
}

TEST_F(Purchase, AFoodOrderAndATableReservationArePaidForTheAmountsTheyCarry) {
  json food = yes("/app/order/cate_order", {{"member_id", "1"},
                                            {"note", "老街面馆: 片儿川 * 15.00元/份 * 1份  合计：15.00元\n\n"},
                                            {"money", "25.50"},
                                            {"pay_type", "3"},
                                            {"addressid", defaultAddress()}});
  EXPECT_EQ(food["alipay"]["total_fee"], "25.50");
  EXPECT_EQ(payAlipay(food["alipay"])["resultStatus"], "9000");
  json d = detail(food["order_id"]);
  EXPECT_EQ(d["pay_status"], "已付款");
  EXPECT_EQ(d["total_price"], 25.5);
  EXPECT_EQ(d["note"].get<std::string>().rfind("老街面馆: ", 0), 0u);

  json table = yes("/app/bespeaks/cate_bespeaks", {{"member_id", "1"},
                                                   {"note", "南塘粥铺: 皮蛋瘦肉粥 * 8.50元/份 * 2份"},
                                                   {"money", "88.50"},
                                                   {"name", "青禾居民"},
                                                   {"number", "4"},
                                                   {"time", "2030-01-01 18:00:00"},
                                                   {"mobile", "13700137000"},
                                                   {"address", "青禾区望湖街88号"}});
  std::string reservation = table["bespeakid"];
  // The food reservation road carries no shop id.
  json reply = yes("/app/bespeaks/buy_bespeak", {{"member_id", "1"}, {"pay_type", "3"}, {"bespeakid", reservation}});
  EXPECT_EQ(reply["alipay"]["total_fee"], "88.50");
  EXPECT_EQ(payAlipay(reply["alipay"])["resultStatus"], "9000");
  EXPECT_EQ(payStatus(reply["order_id"]), "已付款");
  EXPECT_EQ(
      sb.post("/app/bespeaks/buy_bespeak", {{"member_id", "1"}, {"pay_type", "2"}, {"bespeakid", reservation}}).info(),
      "该预约已支付");
}

TEST_F(Purchase, BookingsAndCinemaTicketsArePricedFromTheSandboxesOwnSetMeals) {
  std::string hotel =
      yes("/app/bespeaks/seller", {{"bespeakid", "960"}, {"offset", "0"}, {"limit", "20"}})["shop"][0]["id"];
  json meal = yes("/app/bespeaks/set_meal", {{"shopid", hotel}, {"bespeakid", "960"}})["bespeaks"][0];
  base::Fields booking = {
      {"bespeakid", meal["id"]},       {"shopid", hotel},    {"money", "1.00"},  {"member_id", "1"},
      {"time", "2030-01-01 14:00:00"}, {"name", "青禾居民"}, {"gender", "先生"}, {"mobile", "13700137000"},
      {"note", "该用户未填写备注"},    {"number", "2"}};
  std::string reservation = yes("/app/bespeaks/bespeaks_from", booking)["bespeakid"];
  base::Fields pay = {{"member_id", "1"}, {"pay_type", "2"}, {"bespeakid", reservation}, {"shopid", hotel}};
  base::Fields otherShop = pay;
  otherShop["shopid"] = "3001";
  EXPECT_EQ(sb.post("/app/bespeaks/buy_bespeak", otherShop).info(), "预约与商家不符");
  json reply = yes("/app/bespeaks/buy_bespeak", pay);
  EXPECT_EQ(payWechat(wechatPayFields(reply["weixin"]))["errCode"], 0);
  json d = detail(reply["order_id"]);
  EXPECT_EQ(d["pay_status"], "已付款");
  EXPECT_EQ(cents(d["total_price"].get<double>()), cents(meal["price"]) * 2);
  EXPECT_EQ(d["dispatching"]["mobile"], "13700137000");

  // A service booking names where the service is wanted.
  json service =
      yes("/app/bespeaks/newset_meal", {{"bespeakid", "963"}, {"offset", "0"}, {"limit", "20"}})["bespeaks"][0];
  base::Fields home = booking;
  home["bespeakid"] = service["id"];
  home["shopid"] = service["shop_id"];
  home["money"] = service["price"];
  EXPECT_EQ(sb.post("/app/bespeaks/bespeaks_from", home).info(), "请输入地址");
  home["address"] = "青禾区望湖街88号";
  yes("/app/bespeaks/bespeaks_from", home);

  std::string cinema =
      yes("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}})["shop"][0]["id"];
  json ticket = yes("/app/bespeaks/set_meal", {{"shopid", cinema}, {"bespeakid", "969"}})["bespeaks"][0];
  json movie =
      yes("/app/order/moves_order",
          {{"member_id", "1"}, {"pay_type", "3"}, {"number", "2"}, {"product_id", ticket["id"]}, {"note", "7排"}});
  EXPECT_EQ(cents(movie["alipay"]["total_fee"]), cents(ticket["price"]) * 2);
  EXPECT_EQ(sb.post("/app/order/moves_order",
                    {{"member_id", "1"}, {"pay_type", "3"}, {"number", "2"}, {"product_id", meal["id"]}, {"note", ""}})
                .info(),
            "影票不存在");
  // The control route pays an order directly.
  auto marked = sb.postRaw("/__sandbox/pay", json{{"order_id", movie["order_id"]}}.dump(), "application/json");
  EXPECT_EQ(marked.statusText(), "y") << marked.body;
  EXPECT_EQ(payStatus(movie["order_id"]), "已付款");
  EXPECT_EQ(payAlipay(movie["alipay"])["resultStatus"], "4000");
}

TEST_F(Purchase, FuelCardTopUpsArePaidWithEitherServiceAndListedAsRecords) {
  json cards = yes("/app/jyk/get_jyk", {{"member_id", "1"}})["data"];
  ASSERT_FALSE(cards.empty());
  std::string cardId = cards[0]["jyk_id"], code = cards[0]["jyk_card_code"];
  auto records = [&] {
    return yes("/app/jyk/get_recharge",
               {{"member_id", "1"}, {"jyk_id", cardId}, {"offset", "0"}, {"limit", "20"}})["data"]["list"];
  };
  size_t before = records().size();

  json alipay = yes("/app/jyk/add_recharge",
                    {{"member_id", "1"}, {"jyk_card_code", code}, {"money", "100"}, {"pay_method", "2"}})["data"];
  EXPECT_EQ(alipay["total_fee"], "100.00");
  EXPECT_FALSE(alipay.contains("prepayid"));
  EXPECT_EQ(records().size(), before);  // unpaid top-ups are no records
  EXPECT_EQ(payAlipay(alipay)["resultStatus"], "9000");
  json latest = records()[0];
  EXPECT_EQ(latest["money"], "100.00");
  EXPECT_EQ(latest["pay_method"], 2);
  EXPECT_EQ(latest["jyk_card_code"], code);

  json weixin = yes("/app/jyk/add_recharge",
                    {{"member_id", "1"}, {"jyk_card_code", code}, {"money", "50.5"}, {"pay_method", "1"}})["data"];
  EXPECT_FALSE(weixin.contains("total_fee"));
  EXPECT_EQ(payWechat(wechatPayFields(weixin))["errCode"], 0);
  EXPECT_EQ(records()[0]["money"], "50.50");
  EXPECT_EQ(records().size(), before + 2);
}

}  // namespace
}  // namespace sandbox::testing
