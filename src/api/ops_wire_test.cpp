// What every operation puts on the wire: its URL, its exact fields and its signature; that the member
// operations send nothing without a member; and that a transport failure reaches every completion.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "api/ops_test_fixture.h"
#include "api/signing.h"
#include "base/http/curl_transport.h"
#include "base/http/resetting_server.h"

namespace api::testing {
namespace {

using Done = std::function<void(APIObjectPtr)>;
using FieldMap = std::map<std::string, std::string>;

// Adapts a completion of any shape to `done`, which gets the reply in its last position.
auto lastReply(Done done) {
  // Forwarding the arguments into a tuple lets std::get pick the last one whatever the arity: for
  // a completion called as (list, reply), sizeof... is 2 and index 1 is the reply; a completion
  // that gets only a reply passes it at index 0.
  return [done](auto&&... values) { done(std::get<sizeof...(values) - 1>(std::forward_as_tuple(values...))); };
}
// The order detail completion takes one struct, so its reply member is what reaches done.
auto detailReply(Done done) {
  return [done](OrderDetailReply r) { done(r.reply); };
}

// The requests that make or pay something: the transport sends each of them at most once.
const std::set<std::string> kSentOnce = {"order/add_order",     "order/neworder?",        "order/cate_order",
                                         "order/order_pay",     "bespeaks/buy_bespeak",   "bespeaks/bespeaks_from",
                                         "bespeaks/cate_bespeaks", "order/moves_order",   "jyk/add_recharge",
                                         "jyk/add_jyk",         "register/reg",           "member/updpwd",
                                         "address/add_address", "address/del_address"};

// A value the table does not pin down (checked by its own test).
const std::string kAny = "<any>";

// One row of the table: how to send an operation and what its request must look like on the wire.
struct Wire {
  std::string name;
  // Gets the client and the completion; rows adapt done to each operation's completion shape with
  // lastReply or detailReply.
  std::function<void(APIClient&, Done)> send;
  // A value starting with "http" is used as is; any other is appended to kBase.
  std::string url;     // relative to the main base URL, or a full URL
  FieldMap fields;     // besides "appid" and "sign"
  // Gated rows are the ones the no-member test sends without a signed-in member, expecting an
  // immediate refusal.
  bool gated = false;  // acts for the signed-in member
  // False for rows whose request carries no "sign" field at all, as the food server's open check.
  bool signedRequest = true;
  // Fields left out of the signature input but still expected on the wire, such as the avatar's
  // photo.
  std::set<std::string> unsignedFields{};  // sent after signing
};

// An address with id 5; is_default decides whether the rows expect "default" as "1" or "0".
model::Address savedAddress(bool isDefault) {
  model::Address a;
  a.iD = "5";
  a.name = "李四";
  a.address = "河畔路1号";
  a.mobile = "13900000000";
  a.is_default = isDefault;
  return a;
}

// The encoded photo is not pinned by the table; the avatar row expects its field as kAny.
base::Bitmap photo() { return base::Bitmap(8, 8, {200, 40, 40, 255}); }

std::vector<Wire> table() {
  // Without an id, the add row expects no "id" field.
  model::Address newAddress = savedAddress(false);
  newAddress.iD.reset();

  // Order and booking models filled with values the rows then expect field by field; pay types and
  // counts travel as decimal text.
  model::OrderSubmit submit;
  submit.member_id = "42";
  submit.pay_type = 3;
  submit.pick_up_status = 1;
  submit.addressid = "5";
  submit.cart_ids = "12,15";
  submit.pstime = "2024-05-01 10:00:00";
  model::OrderMiaosPost miaos;
  miaos.member_id = "42";
  miaos.number = 2;
  miaos.pay_type = 2;
  miaos.pick_up_status = 2;
  miaos.productid = "88";
  model::OrderYuyuePost yuyue;
  yuyue.member_id = "42";
  yuyue.pay_type = 3;
  yuyue.bespeakid = "77";
  yuyue.shopid = "15";
  model::OrderYuyueMoviePost movie;
  movie.member_id = "42";
  movie.pay_type = 2;
  movie.number = 3;
  movie.product_id = "66";
  movie.note = "7排";
  model::Bespeak bespeak;
  bespeak.bespeakid = "961";
  bespeak.shopid = "15";
  bespeak.money = "120";
  bespeak.member_id = "42";
  bespeak.time = "2024-05-01 18:00";
  bespeak.name = "王五";
  bespeak.gender = "男";
  bespeak.mobile = "13700000000";
  bespeak.note = "";
  bespeak.number = 4;

  // Food rows use full URLs under the food base, so they do not go through kBase.
  const std::string food = std::string(kFood) + "api/qvtm_app_api/";
  const FieldMap address5 = {{"id", "5"}, {"name", "李四"}, {"address", "河畔路1号"}, {"mobile", "13900000000"},
                             {"member_id", "42"}};
  // Merges extra fields into a copy; map insert leaves a key already present unchanged, so more
  // can only add fields.
  auto with = [](FieldMap m, FieldMap more) {
    m.insert(more.begin(), more.end());
    return m;
  };

  // Paging rows pin offset as page times rows: "goods list" asks page 2 with size 0, which falls
  // back to 20, giving offset 40 and limit 20, while "sorted goods" asks page 1 with size 4,
  // giving offset 4 and limit 4. The "nearby" row passes "2.000000" then "1.000000" and expects
  // the coord "1.000000,2.000000".
  return {
      // Member and addresses
      {"login", [](APIClient& c, Done d) { c.loginWithTag("LoginVC", "13800000000", "secret", d); },
       "login_app/login", {{"mobile", "13800000000"}, {"password", "secret"}}},
      {"login without a number", [](APIClient& c, Done d) { c.loginWithTag("LoginVC", std::nullopt, "secret", d); },
       "login_app/login", {{"mobile", ""}, {"password", "secret"}}},
      {"sms code", [](APIClient& c, Done d) { c.codeSMSWithTag("T", "13800000000", lastReply(d)); },
       "sms_app/sms_code", {{"mobile", "13800000000"}}},
      {"register", [](APIClient& c, Done d) { c.registerWithTag("T", "138", "pw", "1234", std::nullopt, d); },
       "register/reg", {{"mobile", "138"}, {"password", "pw"}, {"code", "1234"}, {"staff_code", ""}}},
      {"register with staff code", [](APIClient& c, Done d) { c.registerWithTag("T", "138", "pw", "1234", "S9", d); },
       "register/reg", {{"mobile", "138"}, {"password", "pw"}, {"code", "1234"}, {"staff_code", "S9"}}},
      {"change password", [](APIClient& c, Done d) { c.userChangePwdWithTag("T", "138", "pw", "1234", d); },
       "member/updpwd", {{"mobile", "138"}, {"password", "pw"}, {"code", "1234"}}},
      {"member data", [](APIClient& c, Done d) { c.userInfoWithTag("T", "42", d); }, "member/member_data", {{"id", "42"}}},
      {"change member", [](APIClient& c, Done d) { c.userInfoChangeWithTag("T", "张三", "男", "1990-01-02", d); },
       "member/add_member", {{"name", "张三"}, {"gender", "男"}, {"birthday", "1990-01-02"}, {"id", "42"}}, true},
      {"avatar", [](APIClient& c, Done d) { c.userLogoUpdateWithTag("T", photo(), d); }, "member/upload_img",
       {{"member_id", "42"}, {"photo", kAny}}, true, true, {"photo"}},
      {"address list", [](APIClient& c, Done d) { c.addressListWithTag("T", "42", lastReply(d)); },
       "address/address_list", {{"member_id", "42"}}},
      {"default address", [](APIClient& c, Done d) { c.addressDefultWithTag("T", lastReply(d)); },
       "address/default_address", {{"member_id", "42"}}, true},
      {"set default address",
       [a = savedAddress(true)](APIClient& c, Done d) { c.addressSetDefultWithTag("T", a, lastReply(d)); },
       "address/default_address", with(address5, {{"default", "1"}}), true},
      {"add address", [newAddress](APIClient& c, Done d) { c.addressAddWithTag("T", newAddress, d); },
       "address/add_address",
       {{"name", "李四"}, {"address", "河畔路1号"}, {"mobile", "13900000000"}, {"default", "0"}, {"member_id", "42"}},
       true},
      {"edit address", [a = savedAddress(true)](APIClient& c, Done d) { c.addressEditWithTag("T", a, false, d); },
       "address/upd_address", with(address5, {{"default", "1"}}), true},
      {"edit default flag", [a = savedAddress(false)](APIClient& c, Done d) { c.addressEditWithTag("T", a, true, d); },
       "address/upd_address", with(address5, {{"default", "0"}}), true},
      {"delete address", [](APIClient& c, Done d) { c.addressDelWithTag("T", "5", d); }, "address/del_address",
       {{"member_id", "42"}, {"id", "5"}}, true},

      // Catalogue
      {"home goods", [](APIClient& c, Done d) { c.homeWithTag("T", "700", 10, 30, lastReply(d)); },
       "products_app/products?", {{"typeid", "700"}, {"offset", "0"}, {"limit", "4"}}},
      {"carousel", [](APIClient& c, Done d) { c.home1AdWithTag("T", lastReply(d)); },
       "carousel_figure/home_carousel_figure", {}},
      {"home ads", [](APIClient& c, Done d) { c.home2AdWithTag("T", lastReply(d)); }, "advertising/home_ad", {}},
      {"product types", [](APIClient& c, Done d) { c.getProductTypeWithTag("T", "700", lastReply(d)); },
       "products_app/product_type?", {{"typeid", "700"}}},
      {"tourism types", [](APIClient& c, Done d) { c.getTourismTypeWithTag("T", "974", lastReply(d)); },
       "bespeaks/tourism_type", {{"typeid", "974"}}},
      {"tourism merchants", [](APIClient& c, Done d) { c.getTourismSellerWithTag("T", "974", 1, lastReply(d)); },
       "bespeaks/seller", {{"bespeakid", "974"}, {"type", "2"}, {"offset", "20"}, {"limit", "20"}}},
      {"goods list", [](APIClient& c, Done d) { c.getProductListWithTag("T", "826", 2, 0, "", lastReply(d)); },
       "products_app/products?", {{"typeid", "826"}, {"offset", "40"}, {"limit", "20"}}},
      {"sorted goods", [](APIClient& c, Done d) { c.getProductListWithTag("T", "824", 1, 4, "minmoney", lastReply(d)); },
       "products_app/products?", {{"typeid", "824"}, {"sort", "minmoney"}, {"offset", "4"}, {"limit", "4"}}},
      {"goods detail", [](APIClient& c, Done d) { c.getProductInfoWithTag("T", "88", lastReply(d)); },
       "products_app/product_detail", {{"productid", "88"}}},
      {"deal merchants", [](APIClient& c, Done d) { c.preferentialShopArrWithTag("T", 0, std::nullopt, lastReply(d)); },
       "preferential/shops?", {{"offset", "0"}, {"limit", "20"}}},
      {"deal merchants, empty type", [](APIClient& c, Done d) { c.preferentialShopArrWithTag("T", 1, "", lastReply(d)); },
       "preferential/shops?", {{"type", ""}, {"offset", "20"}, {"limit", "20"}}},
      {"nearby", [](APIClient& c, Done d) { c.nearbyArrWithTag("T", "2.000000", "1.000000", lastReply(d)); },
       "trader/nearby", {{"coord", "1.000000,2.000000"}}},
      {"search count", [](APIClient& c, Done d) { c.searchCountWithTag("T", "茶", lastReply(d)); },
       "select/select_count?", {{"name", "茶"}}},
      {"search goods", [](APIClient& c, Done d) { c.searchListWithTag("T", "茶", 1, true, lastReply(d)); },
       "select/select_list?", {{"name", "茶"}, {"type", "product"}, {"offset", "20"}, {"limit", "20"}}},
      {"search merchants", [](APIClient& c, Done d) { c.searchListWithTag("T", "茶", 0, false, lastReply(d)); },
       "select/select_list?", {{"name", "茶"}, {"type", "shop"}, {"offset", "0"}, {"limit", "20"}}},
      {"barcode", [](APIClient& c, Done d) { c.qrcodeWithTag("T", "6901234567892", lastReply(d)); },
       "select/select_code?", {{"code", "6901234567892"}}},
      {"start image", [](APIClient& c, Done d) { c.startImgsWithTag("T", lastReply(d)); }, "start_imgs", {}},

      // Food server, merchants and reservations
      {"shop open", [](APIClient& c, Done d) { c.shopOpenWithTag("T", {"7", "9"}, d); }, food + "shopOpen",
       {{"goodsid", "7,9"}}, false, false},
      {"shop open, no dishes", [](APIClient& c, Done d) { c.shopOpenWithTag("T", {}, d); }, food + "shopOpen",
       {{"goodsid", ""}}, false, false},
      {"food categories", [](APIClient& c, Done d) { c.getScatesWithTag("T", lastReply(d)); }, food + "getScates", {}},
      {"food shops", [](APIClient& c, Done d) { c.getShopsWithTag("T", "", 1, 0, "", std::nullopt, lastReply(d)); },
       food + "getShops", {{"offset", "20"}, {"limit", "20"}}},
      {"food shops, filtered", [](APIClient& c, Done d) { c.getShopsWithTag("T", "3", 0, 10, "juli", "面", lastReply(d)); },
       food + "getShops", {{"scate_id", "3"}, {"sort", "juli"}, {"keyword", "面"}, {"offset", "0"}, {"limit", "10"}}},
      {"food menu", [](APIClient& c, Done d) { c.getShopsInfoWithTag("T", "11", lastReply(d)); }, food + "getShopsInfo",
       {{"shop_id", "11"}}},
      {"services", [](APIClient& c, Done d) { c.newsetMealWithTag("T", "962", 1, "price", lastReply(d)); },
       "bespeaks/newset_meal", {{"bespeakid", "962"}, {"sort", "price"}, {"offset", "20"}, {"limit", "20"}}},
      {"merchants", [](APIClient& c, Done d) { c.sellerWithTag("T", "972", 0, 4, lastReply(d)); }, "bespeaks/seller",
       {{"bespeakid", "972"}, {"offset", "0"}, {"limit", "4"}}},
      {"merchants, default rows", [](APIClient& c, Done d) { c.sellerWithTag("T", "961", 2, 0, lastReply(d)); },
       "bespeaks/seller", {{"bespeakid", "961"}, {"offset", "40"}, {"limit", "20"}}},
      {"merchant", [](APIClient& c, Done d) { c.shopWithTag("T", "15", lastReply(d)); }, "bespeaks/seller_data",
       {{"shopid", "15"}}},
      {"merchant without id", [](APIClient& c, Done d) { c.shopWithTag("T", std::nullopt, lastReply(d)); },
       "bespeaks/seller_data", {{"shopid", ""}}},
      {"set meals", [](APIClient& c, Done d) { c.shopComboWithTag("T", "15", "961", lastReply(d)); },
       "bespeaks/set_meal", {{"shopid", "15"}, {"bespeakid", "961"}}},
      {"booking", [bespeak](APIClient& c, Done d) { c.bespeaksFromWithTag("T", bespeak, lastReply(d)); },
       "bespeaks/bespeaks_from",
       {{"bespeakid", "961"}, {"shopid", "15"}, {"money", "120"}, {"member_id", "42"}, {"time", "2024-05-01 18:00"},
        {"name", "王五"}, {"gender", "男"}, {"mobile", "13700000000"}, {"note", ""}, {"number", "4"}}},
      {"table reservation",
       [](APIClient& c, Done d) {
         // The amount 2550 is expected on the wire as money "25.50", the same conversion as the
         // takeaway order row.
         c.orderFoodYuyueWithTag("T", 2550, "宫保鸡丁x1", "13700000000", "王五", "4", "2024-05-01 18:00", "河畔路1号",
                                 lastReply(d));
       },
       "bespeaks/cate_bespeaks",
       {{"member_id", "42"}, {"note", "宫保鸡丁x1"}, {"money", "25.50"}, {"name", "王五"}, {"number", "4"},
        {"time", "2024-05-01 18:00"}, {"mobile", "13700000000"}, {"address", "河畔路1号"}},
       true},

      // Carts, orders and payment
      {"add to cash cart", [](APIClient& c, Done d) { c.inst_cart_productWithTag("T", "88", 2, false, d); },
       "cart/inst_cart_product", {{"member_id", "42"}, {"product_id", "88"}, {"num", "2"}}, true},
      {"add to points cart", [](APIClient& c, Done d) { c.inst_cart_productWithTag("T", "88", 1, true, d); },
       "cart/inst_cart_product", {{"member_id", "42"}, {"product_id", "88"}, {"num", "1"}, {"type", "2"}}, true},
      {"change cart line", [](APIClient& c, Done d) { c.up_cart_productWithTag("T", "12", 3, d); }, "cart/upd_cart",
       {{"member_id", "42"}, {"cart_id", "12"}, {"num", "3"}}, true},
      {"delete cart lines", [](APIClient& c, Done d) { c.del_cart_productWithTag("T", {"12", "15", "20"}, d); },
       "cart/del_cart", {{"member_id", "42"}, {"cart_id", "12,15,20"}}, true},
      {"delete one cart line", [](APIClient& c, Done d) { c.del_cart_productWithTag("T", {"12"}, d); },
       "cart/del_cart", {{"member_id", "42"}, {"cart_id", "12"}}, true},
      {"cash cart", [](APIClient& c, Done d) { c.cartListWithTag("T", false, lastReply(d)); }, "cart/cart_list?",
       {{"member_id", "42"}}, true},
      {"points cart", [](APIClient& c, Done d) { c.cartListWithTag("T", true, lastReply(d)); }, "cart/cart_list?",
       {{"member_id", "42"}, {"type", "2"}}, true},
      {"cart order", [submit](APIClient& c, Done d) { c.orderAddWithTag("T", submit, lastReply(d)); },
       "order/add_order",
       {{"member_id", "42"}, {"pay_type", "3"}, {"pick_up_status", "1"}, {"addressid", "5"}, {"cart_ids", "12,15"},
        {"pstime", "2024-05-01 10:00:00"}}},
      {"flash-sale order", [miaos](APIClient& c, Done d) { c.orderMiaoshaWithTag("T", miaos, lastReply(d)); },
       "order/neworder?",
       {{"member_id", "42"}, {"number", "2"}, {"pay_type", "2"}, {"pick_up_status", "2"}, {"productid", "88"}}},
      {"takeaway order", [](APIClient& c, Done d) { c.orderFoodWithTag("T", 2550, "少辣", 3, "5", lastReply(d)); },
       "order/cate_order",
       {{"member_id", "42"}, {"note", "少辣"}, {"money", "25.50"}, {"pay_type", "3"}, {"addressid", "5"}}, true},
      {"pay again", [](APIClient& c, Done d) { c.orderPayWithTag("T", "900", 2, lastReply(d)); }, "order/order_pay",
       {{"member_id", "42"}, {"order_id", "900"}, {"pay_type", "2"}}, true},
      {"reservation order", [yuyue](APIClient& c, Done d) { c.orderYufuWithTag("T", yuyue, lastReply(d)); },
       "bespeaks/buy_bespeak", {{"member_id", "42"}, {"pay_type", "3"}, {"bespeakid", "77"}, {"shopid", "15"}}},
      {"cinema order", [movie](APIClient& c, Done d) { c.orderYufuMovieWithTag("T", movie, lastReply(d)); },
       "order/moves_order",
       {{"member_id", "42"}, {"pay_type", "2"}, {"number", "3"}, {"product_id", "66"}, {"note", "7排"}}},
      {"orders", [](APIClient& c, Done d) { c.orderListWithTag("T", 3, lastReply(d)); }, "order/orders",
       {{"id", "42"}, {"offset", "60"}, {"limit", "20"}}, true},
      {"order detail", [](APIClient& c, Done d) { c.orderDetailWithTag("T", "900", 0, detailReply(d)); },
       "order/order_detail", {{"memberid", "42"}, {"order_id", "900"}, {"offset", "0"}, {"limit", "20"}}, true},

      // Fuel cards and the upload
      {"upload", [](APIClient& c, Done d) { c.imguploadWithTag("T", photo(), lastReply(d)); }, "imgupload", {}},
      {"card application",
       [](APIClient& c, Done d) { c.oilRegisterWithTag("T", "赵六", "13600000000", std::nullopt, "", "u1", "u2", "u3", d); },
       "jyk/add_jyk",
       {{"member_id", "42"}, {"name", "赵六"}, {"mobile", "13600000000"}, {"cardno", ""}, {"card_img_1", "u1"},
        {"card_img_2", "u2"}, {"car_card_img", "u3"}},
       true},
      {"card application with licence",
       [](APIClient& c, Done d) { c.oilRegisterWithTag("T", "赵六", "136", "ID1", "CAR1", "", std::nullopt, "", d); },
       "jyk/add_jyk", {{"member_id", "42"}, {"name", "赵六"}, {"mobile", "136"}, {"cardno", "ID1"}, {"car_cardno", "CAR1"}},
       true},
      {"cards", [](APIClient& c, Done d) { c.oilCardListWithTag("T", lastReply(d)); }, "jyk/get_jyk",
       {{"member_id", "42"}}, true},
      {"top-up records", [](APIClient& c, Done d) { c.oilCardRechargeWithTag("T", "3", 1, lastReply(d)); },
       "jyk/get_recharge", {{"member_id", "42"}, {"jyk_id", "3"}, {"offset", "20"}, {"limit", "20"}}, true},
      {"top-up", [](APIClient& c, Done d) { c.oilOrderPayWithTag("T", "9030", "100", 2, lastReply(d)); },
       "jyk/add_recharge", {{"member_id", "42"}, {"jyk_card_code", "9030"}, {"money", "100"}, {"pay_method", "2"}},
       true},
  };
}

class OpsWireTest : public OpsTest {};

// Member 42 is signed in so gated rows send; each row is checked against the last request the
// recording transport holds.
TEST_F(OpsWireTest, EveryOperationSendsItsPathAndExactFields) {
  signIn("42");
  for (const Wire& op : table()) {
    // Each failure is labelled with the row's name, as one test runs every row.
    SCOPED_TRACE(op.name);
    // No completion: nothing answers the request in this test, so only what was sent matters.
    op.send(client(), nullptr);
    const auto& sent = transport->last();
    EXPECT_EQ(sent.method(), base::http::Method::POST);
    EXPECT_EQ(sent.url(), op.url.starts_with("http") ? op.url : kBase + op.url);
    // sendOnce must be set exactly for the rows whose url text, including any trailing "?", is in
    // kSentOnce.
    EXPECT_EQ(sent.request.sendOnce, kSentOnce.count(op.url) == 1);

    FieldMap expected = op.fields;
    // Every request carries appid "fajnj", and it is part of the signed fields.
    expected["appid"] = "fajnj";
    FieldMap signedFields;
    // The expected signature is computed over every expected field except the unsigned ones, as a
    // JSON object, with the fixture's key.
    for (const auto& [name, value] : expected)
      if (!op.unsignedFields.count(name)) signedFields[name] = value;
    if (op.signedRequest) expected["sign"] = signatureFor(nlohmann::json(signedFields), kKey);

    FieldMap actual;
    // Each name may appear once; a field sent twice fails here rather than being lost in the map.
    for (const auto& [name, value] : sent.form) EXPECT_TRUE(actual.emplace(name, value).second) << "twice: " << name;
    // A kAny field takes whatever was sent, so only its presence is checked; if it was not sent,
    // "<any>" stays and the comparison fails.
    for (auto& [name, value] : expected)
      if (value == kAny && actual.count(name)) value = actual[name];
    EXPECT_EQ(actual, expected);
  }
}

// Every row, gated or not, with member 42 signed in so each request really goes out before it is
// failed.
TEST_F(OpsWireTest, ATransportFailureReachesEveryCompletionOnce) {
  signIn("42");
  for (const Wire& op : table()) {
    SCOPED_TRACE(op.name);
    // Collects every call, so a second completion would show up as size 2.
    std::vector<APIObjectPtr> replies;
    op.send(client(), [&](APIObjectPtr r) { replies.push_back(r); });
    // Fails the last request and runs the loop, so the completion must have run exactly once by
    // the next line.
    failTransport();
    ASSERT_EQ(replies.size(), 1u);
    // Even a failure gives a reply object, status "n" with the shared network failure text.
    ASSERT_TRUE(replies[0]);
    EXPECT_EQ(replies[0]->status, "n");
    EXPECT_EQ(replies[0]->infoText(), kNetworkFailureText);
  }
}

// No member is signed in here, unlike the other tests.
TEST_F(OpsWireTest, MemberOperationsSendNothingWithoutAMember) {
  for (const Wire& op : table()) {
    if (!op.gated) continue;
    SCOPED_TRACE(op.name);
    std::vector<APIObjectPtr> replies;
    op.send(client(), [&](APIObjectPtr r) { replies.push_back(r); });
    // At once, before the loop runs, and with nothing sent.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]->status, "n");
    EXPECT_EQ(replies[0]->infoText(), kLoginFirstText);
    // The transport is this test's own recording one, so any request sent by a gated row would
    // raise the count above 0.
    EXPECT_EQ(transport->count(), 0u);
  }
}

// The server resets the connection a request went out on before any byte of its answer, as a peer that
// dies mid-exchange does. libcurl sends a request again by itself when that connection was a reused
// one; a request that makes or pays something must still reach the server once, its failure being
// the screen's to handle.
TEST_F(OpsWireTest, ARequestThatMakesOrPaysReachesAServerThatResetsItOnce) {
  // Member 42 signs in so the gated rows among the sent-once ones actually send.
  signIn("42");
  base::http::testing::ResettingServer server("app/");
  // A real curl transport, local to this test in place of the fixture's recording one, since the
  // resend under test happens inside libcurl.
  auto transport = std::make_shared<base::http::CurlTransport>();
  // The client is pointed at the server's app/ path, the one whose requests it resets.
  APIClient http(server.url("app/"), transport);
  // Sends the operation over a kept-alive connection that the server then resets; how often the
  // server received it.
  auto receivedOverAResetConnection = [&](const Wire& op) {
    // The warm request leaves a kept-alive connection behind, so the operation that follows goes
    // out over a reused one.
    bool warm = false;
    // The warm request goes through the transport directly, not through an operation.
    transport->start({.url = server.url("warm")}, [&](base::http::Reply) { warm = true; });
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return warm; }));
    // Counted before and after, so the return value is how many times this one operation reached
    // the server.
    int before = server.resetRequests();
    APIObjectPtr reply;
    op.send(http, [&](APIObjectPtr r) { reply = r; });
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return reply != nullptr; }));
    // Either way the completion must see the network failure text, not a reply.
    EXPECT_EQ(reply ? reply->infoText() : std::nullopt, kNetworkFailureText);
    return server.resetRequests() - before;
  };
  std::set<std::string> covered;
  for (const Wire& op : table()) {
    if (!kSentOnce.count(op.url)) continue;
    SCOPED_TRACE(op.name);
    EXPECT_EQ(receivedOverAResetConnection(op), 1);
    covered.insert(op.url);
  }
  // Every url in kSentOnce must be covered by at least one row, so a new entry without a row fails
  // here.
  EXPECT_EQ(covered, kSentOnce);
  // What the transport does with any other request, which is why the test goes over a reused connection.
  for (const Wire& op : table()) {
    // The "orders" row serves as the control: its url is not in kSentOnce.
    if (op.name != "orders") continue;
    SCOPED_TRACE("a list, which may be asked again");
    // Two receptions, the first and libcurl's own resend, show the connection really was a reused
    // one, which gives the count of 1 above its meaning.
    EXPECT_EQ(receivedOverAResetConnection(op), 2);
  }
}

}  // namespace
}  // namespace api::testing
