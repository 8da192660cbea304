// What the purchase routes and the payment provider do with requests they must refuse: malformed
// bodies, SQL metacharacters, unknown ids, another member's data, bad amounts and forged payments.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/crypto/crypto.h"
#include "test_support.h"

namespace sandbox::testing {
namespace {

using nlohmann::json;

// A table with dishes for member 1.
base::Fields tableReservation() {
  return {{"member_id", "1"},        {"note", "订座"},
          {"money", "30.00"},        {"name", "甲"},
          {"number", "2"},           {"time", "2030-01-01 12:00:00"},
          {"mobile", "13700137000"}, {"address", "青禾区1号"}};
}

class PurchaseFaults : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();

  json yes(const std::string& path, base::Fields fields) {
    auto r = sb.post(path, std::move(fields));
    EXPECT_EQ(r.statusText(), "y") << path << ": " << r.body;
    return r.json;
  }

  // What member 1 owns, for the requests below to name.
  struct Owned {
    std::string address, goods, flashGoods, cartLine, order, reservation, cardId, cardCode, meal, shop, ticket;
  };
  Owned owned() {
    Owned o;
    o.address = yes("/app/address/default_address", {{"member_id", "1"}})["address"]["id"];
    o.goods = yes("/app/products_app/products", {{"typeid", "826"}})["products"][6]["_id"];
    // A running sale other than the one the purchase tests buy, whose stock the attacks below use up.
    o.flashGoods = yes("/app/products_app/products", {{"typeid", "824"}})["products"][11]["_id"];
    yes("/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", o.goods}, {"num", "1"}});
    for (auto& line : cartLines())
      if (line["gift_id"] == o.goods) o.cartLine = line["id"];
    o.order = yes("/app/order/cate_order", {{"member_id", "1"},
                                            {"note", "外卖"},
                                            {"money", "12.00"},
                                            {"pay_type", "3"},
                                            {"addressid", o.address}})["order_id"];
    o.reservation = yes("/app/bespeaks/cate_bespeaks", tableReservation())["bespeakid"];
    json card = yes("/app/jyk/get_jyk", {{"member_id", "1"}})["data"][0];
    o.cardId = card["jyk_id"];
    o.cardCode = card["jyk_card_code"];
    o.shop = yes("/app/bespeaks/seller", {{"bespeakid", "960"}})["shop"][0]["id"];
    o.meal = yes("/app/bespeaks/set_meal", {{"shopid", o.shop}, {"bespeakid", "960"}})["bespeaks"][0]["id"];
    std::string cinema = yes("/app/bespeaks/seller", {{"bespeakid", "969"}})["shop"][0]["id"];
    o.ticket = yes("/app/bespeaks/set_meal", {{"shopid", cinema}, {"bespeakid", "969"}})["bespeaks"][0]["id"];
    return o;
  }

  // Valid requests of every purchase route, for member 1.
  std::vector<RouteFields> routes(const Owned& o) {
    return {
        {"/app/cart/inst_cart_product", {{"member_id", "1"}, {"product_id", o.goods}, {"num", "1"}, {"type", ""}}},
        {"/app/cart/upd_cart", {{"member_id", "1"}, {"cart_id", o.cartLine}, {"num", "1"}}},
        {"/app/cart/del_cart", {{"member_id", "1"}, {"cart_id", o.cartLine}}},
        {"/app/cart/cart_list", {{"member_id", "1"}, {"type", "2"}}},
        {"/app/order/add_order",
         {{"member_id", "1"},
          {"pay_type", "3"},
          {"pick_up_status", "1"},
          {"addressid", o.address},
          {"cart_ids", "999999"},
          {"pstime", "2030-01-01 10:00:00"},
          {"note", "n"}}},
        {"/app/order/neworder",
         {{"member_id", "1"},
          {"number", "1"},
          {"pay_type", "2"},
          {"pick_up_status", "1"},
          {"addressid", o.address},
          {"productid", o.flashGoods},
          {"pstime", ""},
          {"note", "n"}}},
        {"/app/order/cate_order",
         {{"member_id", "1"}, {"note", "外卖"}, {"money", "9.90"}, {"pay_type", "2"}, {"addressid", o.address}}},
        {"/app/order/order_pay", {{"member_id", "1"}, {"order_id", o.order}, {"pay_type", "3"}}},
        {"/app/order/orders", {{"id", "1"}, {"offset", "0"}, {"limit", "20"}}},
        {"/app/order/order_detail", {{"memberid", "1"}, {"order_id", o.order}, {"offset", "0"}, {"limit", "20"}}},
        {"/app/order/moves_order",
         {{"member_id", "1"}, {"pay_type", "2"}, {"number", "1"}, {"product_id", o.ticket}, {"note", "n"}}},
        {"/app/bespeaks/bespeaks_from",
         {{"bespeakid", o.meal},
          {"shopid", o.shop},
          {"money", "10.00"},
          {"member_id", "1"},
          {"time", "2030-01-01 14:00:00"},
          {"name", "甲"},
          {"gender", "女士"},
          {"mobile", "13700137000"},
          {"address", "青禾区1号"},
          {"note", "n"},
          {"number", "1"}}},
        {"/app/bespeaks/cate_bespeaks", tableReservation()},
        {"/app/bespeaks/buy_bespeak",
         {{"member_id", "1"}, {"pay_type", "2"}, {"bespeakid", o.reservation}, {"shopid", ""}}},
        {"/app/jyk/add_jyk",
         {{"member_id", "1"},
          {"name", "甲"},
          {"mobile", "13700137000"},
          {"cardno", "11010519491231002X"},
          {"car_cardno", "浙A12345"},
          {"card_img_1", "uploads/none.jpg"}}},
        {"/app/jyk/get_jyk", {{"member_id", "1"}}},
        {"/app/jyk/get_recharge", {{"member_id", "1"}, {"jyk_id", o.cardId}, {"offset", "0"}, {"limit", "20"}}},
        {"/app/jyk/add_recharge",
         {{"member_id", "1"}, {"jyk_card_code", o.cardCode}, {"money", "10"}, {"pay_method", "2"}}},
        // The provider's routes (the request's own "appid" and "sign" are extra fields to them).
        {"/pay/alipay", {{"order", R"(partner="2088"&sign="QUJD"&sign_type="RSA")"}, {"action", "pay"}}},
        {"/pay/wechat", {{"prepayid", "wx1"}, {"noncestr", "N"}, {"timestamp", "1"}, {"action", "pay"}}},
    };
  }

  // A second member, registered through the SMS code once per sandbox.
  std::string otherMember() {
    std::string mobile = "1390" + std::to_string(1000000 + ::getpid() % 9000000);
    auto login = sb.post("/app/login_app/login", {{"mobile", mobile}, {"password", "abc123"}});
    if (login.statusText() == "y") return login.json["member"]["id"];
    std::string code = yes("/app/sms_app/sms_code", {{"mobile", mobile}})["code"]["code"];
    return yes("/app/register/reg",
               {{"mobile", mobile}, {"password", "abc123"}, {"code", code}, {"staff_code", ""}})["member"]["id"];
  }

  json cartLines() { return yes("/app/cart/cart_list", {{"member_id", "1"}})["cart"]; }
  bool inCart(const std::string& line) {
    for (auto& l : cartLines())
      if (l["id"] == line) return true;
    return false;
  }

  size_t orderCount() {
    return sb.post("/app/order/orders", {{"id", "1"}, {"offset", "0"}, {"limit", "100"}}).json["orders"].size();
  }
};

TEST_F(PurchaseFaults, SqlMetacharactersInEveryFieldAreRefusedOrKeptAsText) {
  Owned o = owned();
  size_t orders = orderCount();
  std::string points = yes("/app/member/member_data", {{"id", "1"}})["member"]["integral"];
  const std::vector<std::string> attacks = {"' OR '1'='1", "1; DROP TABLE orders; --", "1,2) OR (1=1",
                                            "%' UNION SELECT * FROM members --"};
  expectClearRepliesWithEachFieldAs(sb, routes(o), attacks);
  // Nothing was lost: the orders, the cart line, the card, the points and the goods are all there.
  EXPECT_GE(orderCount(), orders);
  EXPECT_EQ(yes("/app/order/order_detail", {{"memberid", "1"}, {"order_id", o.order}})["note"], "外卖");
  EXPECT_TRUE(inCart(o.cartLine));
  EXPECT_EQ(yes("/app/jyk/get_jyk", {{"member_id", "1"}})["data"][0]["jyk_card_code"], o.cardCode);
  EXPECT_EQ(yes("/app/member/member_data", {{"id", "1"}})["member"]["integral"], points);
  EXPECT_EQ(yes("/app/products_app/products", {{"typeid", "826"}, {"offset", "20"}})["products"].size(), 7u);
  // Free text was stored as it came: orders were made with the attacks as their notes.
  bool kept = false;
  json recent = yes("/app/order/orders", {{"id", "1"}})["orders"];
  for (auto& order : recent)
    kept |= yes("/app/order/order_detail", {{"memberid", "1"}, {"order_id", order["id"]}})["note"] == attacks[1];
  EXPECT_TRUE(kept);
}

TEST_F(PurchaseFaults, UnknownIdsAnotherMembersDataAndBadAmountsAreRefused) {
  Owned o = owned();
  std::string other = otherMember();
  struct Case {
    std::string path;
    base::Fields fields;
    std::string info;
  };
  auto food = [&](const char* money, const char* payType) {
    return base::Fields{
        {"member_id", "1"}, {"note", "x"}, {"money", money}, {"pay_type", payType}, {"addressid", o.address}};
  };
  const std::vector<Case> cases = {
      // Another member's cart line, address, order, reservation and card.
      {"/app/cart/upd_cart", {{"member_id", other}, {"cart_id", o.cartLine}, {"num", "2"}}, "购物车中没有这件商品"},
      {"/app/cart/del_cart", {{"member_id", other}, {"cart_id", o.cartLine}}, "购物车中没有这些商品"},
      {"/app/order/add_order",
       {{"member_id", other},
        {"pay_type", "3"},
        {"pick_up_status", "1"},
        {"addressid", o.address},
        {"cart_ids", o.cartLine}},
       "收货地址不存在"},
      {"/app/order/order_pay", {{"member_id", other}, {"order_id", o.order}, {"pay_type", "3"}}, "订单不存在"},
      {"/app/order/order_detail", {{"memberid", other}, {"order_id", o.order}}, "订单不存在"},
      {"/app/bespeaks/buy_bespeak",
       {{"member_id", other}, {"pay_type", "2"}, {"bespeakid", o.reservation}},
       "预约不存在"},
      {"/app/jyk/get_recharge", {{"member_id", other}, {"jyk_id", o.cardId}}, "加油卡不存在"},
      {"/app/jyk/add_recharge",
       {{"member_id", other}, {"jyk_card_code", o.cardCode}, {"money", "10"}, {"pay_method", "1"}},
       "加油卡不存在"},
      // Unknown ids and members, missing members.
      {"/app/cart/inst_cart_product",
       {{"member_id", "1"}, {"product_id", "999999"}, {"num", "1"}},
       "商品不存在或已下架"},
      {"/app/cart/inst_cart_product",
       {{"member_id", "999999"}, {"product_id", o.goods}, {"num", "1"}},
       "会员不存在，请重新登录"},
      {"/app/cart/cart_list", {}, "缺少参数：member_id"},
      {"/app/order/orders", {{"id", "999999"}}, "会员不存在，请重新登录"},
      {"/app/order/order_pay", {{"member_id", "1"}, {"order_id", "999999"}, {"pay_type", "3"}}, "订单不存在"},
      {"/app/order/neworder",
       {{"member_id", "1"}, {"number", "1"}, {"pay_type", "2"}, {"pick_up_status", "2"}, {"productid", "999999"}},
       "商品不存在或已下架"},
      {"/app/order/neworder",
       {{"member_id", "1"}, {"number", "1"}, {"pay_type", "2"}, {"pick_up_status", "2"}, {"productid", o.goods}},
       "该商品不参加限时抢购"},
      {"/app/order/moves_order",
       {{"member_id", "1"}, {"pay_type", "2"}, {"number", "1"}, {"product_id", "999999"}},
       "影票不存在"},
      {"/app/bespeaks/bespeaks_from", {{"bespeakid", o.meal}, {"shopid", "999999"}, {"member_id", "1"}}, "商家不存在"},
      {"/app/bespeaks/buy_bespeak", {{"member_id", "1"}, {"pay_type", "2"}, {"bespeakid", "999999"}}, "预约不存在"},
      {"/app/jyk/add_recharge",
       {{"member_id", "1"}, {"jyk_card_code", "0000"}, {"money", "10"}, {"pay_method", "1"}},
       "加油卡不存在"},
      // Amounts, counts and codes out of range.
      {"/app/order/cate_order", food("-1", "3"), "订单金额无效"},
      {"/app/order/cate_order", food("1.234", "3"), "订单金额无效"},
      {"/app/order/cate_order", food("0.00", "3"), "订单金额无效"},
      {"/app/order/cate_order", food("9.90", "4"), "支付方式无效"},
      {"/app/cart/upd_cart", {{"member_id", "1"}, {"cart_id", o.cartLine}, {"num", "0"}}, "购买数量应为 1 到 999"},
      {"/app/cart/upd_cart", {{"member_id", "1"}, {"cart_id", o.cartLine}, {"num", "999"}}, "库存不足，最多可购买"},
      {"/app/cart/del_cart", {{"member_id", "1"}, {"cart_id", ""}}, "请选择要删除的商品"},
      {"/app/jyk/add_recharge",
       {{"member_id", "1"}, {"jyk_card_code", o.cardCode}, {"money", "5000.01"}, {"pay_method", "2"}},
       "单次充值不能超过5000元"},
      {"/app/jyk/add_recharge",
       {{"member_id", "1"}, {"jyk_card_code", o.cardCode}, {"money", "10"}, {"pay_method", "3"}},
       "支付方式无效"},
      {"/app/jyk/add_jyk",
       {{"member_id", "1"}, {"name", "甲"}, {"mobile", "13700137000"}, {"cardno", "12345"}},
       "身份证号码格式不正确"},
  };
  for (const auto& c : cases) {
    auto r = sb.post(c.path, c.fields);
    SCOPED_TRACE(c.path + " " + c.fields.dump());
    EXPECT_EQ(r.statusText(), "n");
    EXPECT_EQ(r.info().rfind(c.info, 0), 0u) << r.info();
  }
  // Member 1's cart line survived the other member's requests.
  EXPECT_EQ(yes("/app/order/order_detail", {{"memberid", "1"}, {"order_id", o.order}})["pay_status"], "未付款");
  EXPECT_TRUE(inCart(o.cartLine));
}

TEST_F(PurchaseFaults, TheProviderRefusesForgedAndMalformedPayments) {
  Owned o = owned();
  json settings = sb.clientSettings();
  json alipay = yes("/app/order/order_pay", {{"member_id", "1"}, {"order_id", o.order}, {"pay_type", "3"}})["alipay"];
  auto strangerKey = base::crypto::generateRsaKeyPair(1024).privatePem;
  auto pay = [&](const std::string& order, const std::string& action = "pay") {
    return sb.postUnsigned("/pay/alipay", {{"order", order}, {"action", action}}).json;
  };
  json wrongPartner = settings, wrongSeller = settings, unknownTrade = alipay, moreMoney = alipay, lessMoney = alipay;
  wrongPartner["alipayPartner"] = "2088000000000000";
  wrongSeller["alipaySeller"] = "someone-else@example.com";
  unknownTrade["out_trade_no"] = "QH0000";
  moreMoney["total_fee"] = "12.01";  // the order is for 12.00
  lessMoney["total_fee"] = "11.99";
  std::string ownKey = [&] {
    std::ifstream in(settings["alipayPrivateKeyPath"].get<std::string>());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  std::string good = alipayOrderString(settings, alipay, ownKey);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "缺少订单信息 order"},
      {"partner=2088", "订单信息格式错误"},
      {alipayOrderText(settings, alipay), "订单信息格式错误"},
      {good.substr(0, good.find("&sign_type")), "订单信息格式错误"},
      {good.substr(0, good.find("&sign=")) + "&sign=\"!!!\"&sign_type=\"RSA\"", "订单信息格式错误"},
      {good + "&extra=\"1\"", "订单信息格式错误"},
      {alipayOrderString(settings, alipay, strangerKey), "订单签名验证失败"},
      {alipayOrderString(wrongPartner, alipay, ownKey), "商户信息不符"},
      {alipayOrderString(wrongSeller, alipay, ownKey), "商户信息不符"},
      {alipayOrderString(settings, moreMoney, ownKey), "支付金额与订单不符"},
      {alipayOrderString(settings, lessMoney, ownKey), "支付金额与订单不符"},
      {alipayOrderString(settings, unknownTrade, ownKey), "交易不存在"},
  };
  for (const auto& [order, memo] : cases) {
    json r = pay(order);
    EXPECT_EQ(r["resultStatus"], "4000") << order;
    EXPECT_EQ(r["memo"], memo) << order;
  }
  EXPECT_EQ(pay(good, "refund")["resultStatus"], "4000");
  EXPECT_EQ(sb.postUnsigned("/pay/wechat", {{"sign", "x"}}).json["errCode"], -1);
  EXPECT_EQ(yes("/app/order/order_detail", {{"memberid", "1"}, {"order_id", o.order}})["pay_status"], "未付款");

  // The request log keeps the order string without its signature.
  bool redacted = false;
  for (auto& e : sb.requestLog())
    if (e["path"] == "/pay/alipay" && e["fields"].value("action", "") == "refund")
      redacted = e["fields"]["order"].get<std::string>().find("&sign=\"***\"") != std::string::npos;
  EXPECT_TRUE(redacted);
}

}  // namespace
}  // namespace sandbox::testing
