/*
 * Tests for mapping between nlohmann JSON and models whose members are declared with QUILL_FIELDS.
 * objectFromJSON and listFromJSON read a reply, toJSON writes a model back, and toFields builds
 * request fields. The cases cover lenient reading of scalars and amounts, nested and list fields
 * that accept only their own JSON kind, keys renamed with QUILL_FIELD_KEY, and inherited fields.
 * They also check that writing and reading back gives the same JSON.
 */
#include "model/mapping.h"

#include <gtest/gtest.h>

#include "model/models.h"
#include "model/user.h"

namespace model {
namespace {

using nlohmann::json;

// One field of every kind.
struct Probe {
  std::optional<std::string> text;
  int count = 0;
  double amount = 0;
  bool flag = false;
  std::shared_ptr<Probe> child;
  std::optional<Models<Probe>> list;

  // Each QUILL_FIELD registers the member under its own name, so the JSON keys here are "text",
  // "count", "amount", "flag", "child" and "list".
  QUILL_FIELDS {
    QUILL_FIELD(text);
    QUILL_FIELD(count);
    QUILL_FIELD(amount);
    QUILL_FIELD(flag);
    QUILL_FIELD(child);
    QUILL_FIELD(list);
  }
};

// One input value and what it becomes in each scalar field when the same value fills all four
// fields at once.
struct Coercion {
  json value;
  std::optional<std::string> text;
  int count;
  double amount;
  bool flag;
};

TEST(Mapping, CoercesEachScalarKindLeniently) {
  // Fractions truncate toward zero in the int field: 12.5 gives 12 and -3.75 gives -3. A text such
  // as "7元" yields its leading number, 7. The text "true" sets the flag but reads as 0 for the
  // numbers. 1e12 is clamped to 2147483647 in the int. Null, objects and arrays leave the text
  // nullopt and the numbers and flag at their defaults.
  const Coercion cases[] = {
      {42, "42", 42, 42, true},
      {12.5, "12.5", 12, 12.5, true},
      {-3.75, "-3.75", -3, -3.75, true},
      {100.0, "100", 100, 100, true},
      {"42", "42", 42, 42, true},
      {"12.50", "12.50", 12, 12.5, true},
      {"abc", "abc", 0, 0, false},
      {"", "", 0, 0, false},
      {"7元", "7元", 7, 7, true},
      {true, "1", 1, 1, true},
      {false, "0", 0, 0, false},
      {"1", "1", 1, 1, true},
      {"0", "0", 0, 0, false},
      {1, "1", 1, 1, true},
      {0, "0", 0, 0, false},
      {"true", "true", 0, 0, true},
      {1e12, "1000000000000", 2147483647, 1e12, true},
      {nullptr, std::nullopt, 0, 0, false},
      {json::object({{"a", 1}}), std::nullopt, 0, 0, false},
      {json::array({1, 2}), std::nullopt, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // The same value goes under all four keys, so one parse checks text, int, double and bool
    // reading of it.
    auto probe = objectFromJSON<Probe>({{"text", c.value}, {"count", c.value}, {"amount", c.value}, {"flag", c.value}});
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->text, c.text);
    EXPECT_EQ(probe->count, c.count);
    EXPECT_DOUBLE_EQ(probe->amount, c.amount);
    EXPECT_EQ(probe->flag, c.flag);
  }
}

// A number from the server fills a text field with all its digits, however large or small: the
// shortest decimal that reads back as the same number, without an exponent.
TEST(Mapping, ANumberOfAnySizeFillsATextFieldWhole) {
  const std::string zeros64(64, '0'), zeros70(70, '0'), zeros308(308, '0');
  const struct {
    const char* json;
    std::string text;
  } cases[] = {
      {"1e64", "1" + zeros64},
      {"1e70", "1" + zeros70},
      {"-1e64", "-1" + zeros64},
      {"1e308", "1" + zeros308},
      {"-1e308", "-1" + zeros308},
      {"1.7976931348623157e308", "17976931348623157" + std::string(292, '0')},
      {"5e-324", "0." + std::string(323, '0') + "5"},
      {"-2.5e-10", "-0.00000000025"},
      {"-0", "0"},
      {"-0.0", "0"},
      {"9223372036854775807", "9223372036854775807"},
      {"9223372036854775808", "9223372036854775808"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551616", "18446744073709552000"},  // a double: its shortest digits
      {"123456789012345678901234567890", "123456789012345680000000000000"},
      {"0.1", "0.1"},
      {"55.9", "55.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The number is spliced into raw JSON text, so nlohmann's parser chooses its kind.
    // 9223372036854775808 fits only in an unsigned 64-bit integer. 18446744073709551616 fits in
    // neither integer kind and becomes a double, which is why its expected digits are rounded.
    auto probe = objectFromJSON<Probe>(json::parse(std::string(R"({"text": )") + c.json + "}"));
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->text, c.text);
  }
}

TEST(Mapping, NestedFieldsTakeOnlyTheirOwnKind) {
  // A string for an object field and an object for a list field are both rejected, leaving the
  // field empty rather than failing the whole object.
  auto probe = objectFromJSON<Probe>({{"child", "x"}, {"list", json::object()}});
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->child, nullptr);
  EXPECT_EQ(probe->list, std::nullopt);

  // Of the five list elements, 5, "x" and null are dropped, so index 1 is the second object, with
  // count 2.
  probe = objectFromJSON<Probe>({{"child", {{"text", "in"}}}, {"list", {{{"count", 1}}, 5, "x", nullptr, {{"count", 2}}}}});
  ASSERT_TRUE(probe->child);
  EXPECT_EQ(probe->child->text, "in");
  ASSERT_TRUE(probe->list);
  ASSERT_EQ(probe->list->size(), 2u);  // elements that are not objects are skipped
  EXPECT_EQ((*probe->list)[1]->count, 2);
}

// A non-object gives a null pointer and a non-array gives nullopt, while an empty array gives a
// present, empty list.
TEST(Mapping, EntryPointsAnswerEmptyForTheWrongShape) {
  EXPECT_EQ(objectFromJSON<Probe>(json::array()), nullptr);
  EXPECT_EQ(objectFromJSON<Probe>(nullptr), nullptr);
  EXPECT_EQ(objectFromJSON<Probe>("text"), nullptr);
  EXPECT_EQ(listFromJSON<Probe>(json::object()), std::nullopt);
  EXPECT_EQ(listFromJSON<Probe>(nullptr), std::nullopt);
  auto empty = listFromJSON<Probe>(json::array());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // An empty object is still an object.
  EXPECT_NE(objectFromJSON<Probe>(json::object()), nullptr);
}

TEST(Mapping, KeyMapsReadIdAndDefault) {
  // The numeric "id" 17 fills iD as the text "17", and the literal "iD" member is not read.
  // "default": 1 sets is_default, while the "is_default" member is ignored.
  auto address = objectFromJSON<Address>(
      json::parse(R"({"id": 17, "iD": "ignored", "name": "王", "default": 1, "is_default": 0})"));
  ASSERT_TRUE(address);
  EXPECT_EQ(address->iD, "17");
  EXPECT_EQ(address->name, "王");
  EXPECT_TRUE(address->is_default);

  // With only "iD" present, iD stays nullopt. The price text "12.50" becomes 1250 cents, and
  // integral 40 becomes 4000 hundredths.
  auto cart = objectFromJSON<Cart>(json::parse(R"({"iD": "x", "num": "3", "price": "12.50", "integral": 40})"));
  EXPECT_EQ(cart->iD, std::nullopt);
  EXPECT_EQ(cart->num, 3);
  EXPECT_EQ(cart->price, 1250);
  EXPECT_EQ(cart->integral, 4000);

  auto user = objectFromJSON<User>(json::parse(R"({"id": "9", "head_img": "a.jpg"})"));
  EXPECT_EQ(user->iD, "9");
  EXPECT_EQ(user->head_img, "a.jpg");
  EXPECT_EQ(user->name, std::nullopt);
}

// An amount field takes a price as its cents, and one that is no amount as none, never as the 0 a
// lenient number field makes of it; a missing member leaves the field's own default.
TEST(Mapping, AnAmountThatIsNoneIsNeverZero) {
  struct Case {
    json price;
    base::Amount cents;
  };
  // 141.9 as a double still gives exactly 14190. More than two decimals ("12.345"), a negative
  // number, 1e300, true, null and arrays all give none rather than 0.
  const Case cases[] = {{"141.90", 14190}, {141.9, 14190}, {"141.9", 14190}, {"0", 0},
                        {"abc", std::nullopt}, {1e300, std::nullopt}, {-5, std::nullopt}, {"12.345", std::nullopt},
                        {nullptr, std::nullopt}, {true, std::nullopt}, {json::array(), std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price.dump());
    auto cart = objectFromJSON<Cart>(json{{"id", "1"}, {"price", c.price}, {"integral", c.price}});
    EXPECT_EQ(cart->price, c.cents);
    EXPECT_EQ(cart->integral, c.cents);
    // Writing and reading back must give the same JSON, including for an amount that is none.
    EXPECT_EQ(toJSON(*objectFromJSON<Cart>(toJSON(*cart))), toJSON(*cart));
  }
  // With no "price" member, the field keeps its declared default of 0.
  EXPECT_EQ(objectFromJSON<Cart>(json{{"id", "1"}})->price, 0);
  auto order = objectFromJSON<OrderThumb>(json{{"id", "1"}, {"money", "abc"}});
  EXPECT_EQ(order->money, std::nullopt);
  // toJSON writes an amount as text with two decimals: 338.9 becomes "338.90".
  EXPECT_EQ(toJSON(*objectFromJSON<GoodsThumb>(json{{"g_price", 338.9}}))["g_price"], "338.90");
}

TEST(Mapping, FoodMenuNestsCategoriesAndDishes) {
  // The numeric shop_id becomes text "5". "饮料" has no "goods" key and "空" has an empty array,
  // which gives the nil-versus-empty pair checked below.
  auto shop = objectFromJSON<FoodShop>(json::parse(R"({
    "shop_info": {"shop_id": 5, "name": "面馆", "telphone": "0571"},
    "goods": [
      {"cate_name": "主食", "goods": [
        {"goods_id": 1, "name": "拉面", "price": "12.5", "posted_price": 15},
        {"goods_id": "2", "name": "炒饭", "price": 10, "num": 2}]},
      {"cate_name": "饮料"},
      {"cate_name": "空", "goods": []}
    ]})"));
  ASSERT_TRUE(shop);
  ASSERT_TRUE(shop->shop_info);
  EXPECT_EQ(shop->shop_info->shop_id, "5");
  ASSERT_TRUE(shop->goods);
  ASSERT_EQ(shop->goods->size(), 3u);
  const auto& staple = *(*shop->goods)[0];
  ASSERT_TRUE(staple.goods);
  ASSERT_EQ(staple.goods->size(), 2u);
  const auto& noodles = *(*staple.goods)[0];
  EXPECT_EQ(noodles.goods_id, "1");
  EXPECT_DOUBLE_EQ(noodles.price, 12.5);
  EXPECT_DOUBLE_EQ(noodles.posted_price, 15);
  // "num" is absent for the first dish, so it keeps 0. Only the second dish sends 2.
  EXPECT_EQ(noodles.num, 0);
  EXPECT_EQ(noodles.memberId, std::nullopt);
  EXPECT_EQ((*staple.goods)[1]->num, 2);
  EXPECT_EQ((*shop->goods)[1]->goods, std::nullopt);  // no "goods": nil, not empty
  ASSERT_TRUE((*shop->goods)[2]->goods);
  EXPECT_TRUE((*shop->goods)[2]->goods->empty());
}

TEST(Mapping, SubclassReadsInheritedFields) {
  // jyk_id and jyk_card_code come from OilCard through OilCard::fields. money 100 gives 10000
  // cents, and the text "2" gives pay_method 2.
  auto record = objectFromJSON<OilCardDetail>(
      json::parse(R"({"jyk_id": 3, "jyk_card_code": "9001", "addtime": "2024-01-02", "money": 100, "pay_method": "2"})"));
  EXPECT_EQ(record->jyk_id, "3");
  EXPECT_EQ(record->jyk_card_code, "9001");
  EXPECT_EQ(record->money, base::Amount(10000));
  EXPECT_EQ(record->pay_method, 2);
}

TEST(Mapping, RequestFieldsLeaveOutNilTextsAndAlwaysSendNumbers) {
  OrderSubmit order;
  order.member_id = "9";
  order.note = std::nullopt;
  order.pstime = "";
  // note is nullopt and is left out. pstime is "" and is still sent. Both ints are sent even at 0.
  EXPECT_EQ(toFields(order), json::parse(R"({"member_id": "9", "pay_type": 0, "pick_up_status": 0, "pstime": ""})"));

  Address fresh;
  fresh.name = "王";
  fresh.address = "";
  fresh.mobile = "138";
  // With iD unset there is no "id" key, and is_default goes out as 0 under "default".
  EXPECT_EQ(toFields(fresh), json::parse(R"({"name": "王", "address": "", "mobile": "138", "default": 0})"));

  Address stored = fresh;
  stored.iD = "17";
  stored.is_default = true;
  auto fields = toFields(stored);
  EXPECT_EQ(fields["id"], "17");
  // A true bool is written as the number 1, not as a JSON true.
  EXPECT_EQ(fields["default"], 1);
  EXPECT_FALSE(fields.contains("iD"));
  EXPECT_FALSE(fields.contains("is_default"));

  Bespeak bespeak;
  bespeak.money = "88";
  EXPECT_EQ(toFields(bespeak), json::parse(R"({"money": "88", "number": 0})"));
}

TEST(Mapping, ToJSONReadsBackToTheSameModel) {
  const json menu = json::parse(R"({
    "shop_info": {"shop_id": "5", "name": "面馆"},
    "goods": [{"cate_name": "主食", "goods": [{"goods_id": "1", "price": 12.5, "num": 2}]}, {"cate_name": "饮料"}]})");
  auto shop = objectFromJSON<FoodShop>(menu);
  const json written = toJSON(*shop);
  // The category without goods comes out as null, and the price stays a JSON number.
  EXPECT_EQ(written["goods"][1]["goods"], nullptr);
  EXPECT_EQ(written["goods"][0]["goods"][0]["price"], 12.5);
  EXPECT_EQ(toJSON(*objectFromJSON<FoodShop>(written)), written);

  Address address;
  address.iD = "4";
  address.is_default = true;
  EXPECT_EQ(toJSON(*objectFromJSON<Address>(toJSON(address))), toJSON(address));
}

}  // namespace
}  // namespace model
