// How a look-up after a lost order reply reads the order list and an order's detail, and when an order
// it reads is the one the member confirms: read whole or not at all, matched in full or not taken.

#include "shop/made_order.h"

#include <gtest/gtest.h>

namespace shop {
namespace {

using nlohmann::json;

// Each case feeds one reply to listedOrdersOf and names the ids it must yield, or nullopt where
// the reply must be refused as a whole; the name tags any failure.
TEST(ListedOrders, OnlyAListWhoseEveryEntryIsAnObjectWithAnIdIsRead) {
  struct Case {
    const char* name;
    json reply;
    std::optional<std::vector<std::string>> ids;
  };
  // Status is checked before the list, so a "n" with an empty list is still refused; an absent or
  // null list under "y" reads as no orders, while an object in place of the list is refused.
  const Case cases[] = {
      {"two orders", {{"status", "y"}, {"orders", {{{"id", "12"}, {"num", 2}}, {{"id", 11}, {"num", "1"}}}}}, {{"12", "11"}}},
      {"an empty list", {{"status", "y"}, {"orders", json::array()}}, {{}}},
      {"no list", {{"status", "y"}, {"info", "暂无订单"}}, {{}}},
      {"a null list", {{"status", "y"}, {"orders", nullptr}}, {{}}},
      {"entries that are no objects", {{"status", "y"}, {"orders", {{{json::array()}}}}}, std::nullopt},
      {"one entry of two no object", {{"status", "y"}, {"orders", {{{"id", "12"}}, "13"}}}, std::nullopt},
      {"an entry without id", {{"status", "y"}, {"orders", {{{"order_id", "1"}}}}}, std::nullopt},
      {"an empty id", {{"status", "y"}, {"orders", {{{"id", ""}}}}}, std::nullopt},
      {"an id that is no id", {{"status", "y"}, {"orders", {{{"id", 1.5}}}}}, std::nullopt},
      {"a list that is no list", {{"status", "y"}, {"orders", {{"id", "12"}}}}, std::nullopt},
      {"the server's no with an empty list", {{"status", "n"}, {"info", "暂无订单"}, {"orders", json::array()}}, std::nullopt},
      {"the server's no", {{"status", "n"}, {"info", "服务器繁忙"}}, std::nullopt},
      {"no status", {{"orders", json::array()}}, std::nullopt},
      {"no object", json::array(), std::nullopt},
      {"no reply", json(), std::nullopt},
  };
  for (const Case& c : cases) {
    auto listed = listedOrdersOf(c.reply);
    // ASSERT stops the test on a mismatch, so the optional is never dereferenced when one side
    // lacks a value.
    ASSERT_EQ(listed.has_value(), c.ids.has_value()) << c.name;
    if (!listed) continue;
    std::vector<std::string> ids;
    for (const auto& order : *listed) ids.push_back(order.id);
    EXPECT_EQ(ids, *c.ids) << c.name;
  }
  // A count that is a whole number or a digit text is read; an absent num or a text of other
  // characters leaves the count empty without refusing the entry.
  auto counts = listedOrdersOf({{"status", "y"}, {"orders", {{{"id", "1"}, {"num", 2}}, {{"id", "2"}, {"num", "3"}},
                                                              {{"id", "3"}}, {{"id", "4"}, {"num", "两"}}}}});
  ASSERT_TRUE(counts);
  EXPECT_EQ((*counts)[0].count, 2);
  EXPECT_EQ((*counts)[1].count, 3);
  EXPECT_EQ((*counts)[2].count, std::nullopt);
  EXPECT_EQ((*counts)[3].count, std::nullopt);
}

TEST(ReadOrder, OnlyADetailWhoseLinesAllCarryGoodsAndACountAndWhoseTotalIsAnAmountIsRead) {
  // readOrderOf reads no price, so the price in each line plays no part in any case.
  auto line = [](json goods, json count) { return json{{"product_id", goods}, {"number", count}, {"price", 121.9}}; };
  // The default detail is readable (status y, a string note, a total and the unpaid status text),
  // so each case alters one part.
  auto detail = [](json lines, json total = 121.9) {
    return json{{"status", "y"}, {"note", "少辣"}, {"pay_status", "未付款"}, {"total_price", total}, {"orders", lines}};
  };
  struct Case {
    const char* name;
    json reply;
    bool read;
  };
  // A count of 0 or 1.5 is refused like a missing one; an empty lines array is read, an absent one
  // is not.
  const Case cases[] = {
      {"one line", detail({line("48", 1)}), true},
      {"lines of goods ids written as numbers and counts as text", detail({line(48, "1"), line("49", 2)}), true},
      {"no lines", detail(json::array()), true},
      {"a line without goods", detail({json{{"number", 1}}}), false},
      {"a line with an empty goods id", detail({line("", 1)}), false},
      {"a line without count", detail({json{{"product_id", "48"}}}), false},
      {"a line of no count", detail({line("48", 0)}), false},
      {"a line of a count that is no count", detail({line("48", 1.5)}), false},
      {"a line that is no object", detail({line("48", 1), json::array()}), false},
      {"no lines member", json{{"status", "y"}, {"note", ""}, {"total_price", 12}}, false},
      {"a total that is no amount", detail({line("48", 1)}, "abc"), false},
      {"no total", json{{"status", "y"}, {"note", ""}, {"orders", json::array()}}, false},
      {"the server's no", json{{"status", "n"}, {"info", "订单不存在"}, {"total_price", 0}, {"orders", json::array()}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(readOrderOf(c.reply).has_value(), c.read) << c.name;

  // Goods id 48 written as a number comes back as the text 48, the count text 2 as 2, and the text
  // total 141.9 is expected as 14190 cents.
  auto read = readOrderOf(detail({line(48, "2")}, "141.9"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lines, (std::vector<std::pair<std::string, int>>{{"48", 2}}));
  EXPECT_EQ(read->total, 14190);
  EXPECT_EQ(read->note, "少辣");
  EXPECT_FALSE(read->paid);
  // Any pay_status text other than the unpaid one counts as paid, and a detail with no lines and a
  // total of 0 is still read.
  auto paid = detail(json::array(), 0);
  paid["pay_status"] = "已付款";
  EXPECT_TRUE(readOrderOf(paid)->paid);
}

// A table of orders read from a detail, set against what the member confirms, each with the listed
// count and the match expected.
TEST(OrderMatch, AnOrderIsTheConfirmationsOnlyWhenEverythingMatchesAndAnotherOnlyWhenItClearlyDiffers) {
  using Lines = std::vector<std::pair<std::string, int>>;
  // Leaves note and count empty, so these cases take the goods-lines path of matchOf.
  auto goods = [](Lines lines, base::Cents total) { return OrderGoods{.lines = std::move(lines), .total = total}; };
  auto order = [](Lines lines, base::Cents total, std::string note = "") {
    return ReadOrder{.lines = std::move(lines), .note = std::move(note), .total = total};
  };
  // No lines: such an order is judged only by note, total and the count the list gives.
  const OrderGoods tickets{.note = "该用户未填写备注", .count = 2, .total = 44180};
  struct Case {
    const char* name;
    ReadOrder order;
    std::optional<int> listedCount;
    OrderGoods wanted;
    OrderMatch match;
  };
  // Order 48x1 plus 99x1 against 48x1 has all our goods, but its unique goods 48,99 differ from
  // 48, so Unknown; 48x2,49x1 against 48x1,49x2 has the same goods in other counts, so Other
  // whatever the total.
  const Case cases[] = {
      {"the same line", order({{"48", 1}}, 12190), 1, goods({{"48", 1}}, 12190), OrderMatch::Same},
      {"the same lines in another order", order({{"49", 2}, {"48", 1}}, 40570), 3, goods({{"48", 1}, {"49", 2}}, 40570),
       OrderMatch::Same},
      {"other goods of the same amount", order({{"50", 1}}, 14190), 1, goods({{"48", 1}}, 14190), OrderMatch::Other},
      {"one of our goods missing", order({{"48", 1}}, 14190), 1, goods({{"48", 1}, {"49", 1}}, 28380), OrderMatch::Other},
      {"our line and a gift of nothing", order({{"48", 1}, {"99", 1}}, 12190), 2, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our goods in other counts at the same total", order({{"48", 2}, {"49", 1}}, 42570), 3,
       goods({{"48", 1}, {"49", 2}}, 42570), OrderMatch::Other},
      {"our goods in other counts and a gift", order({{"48", 2}, {"99", 1}}, 24380), 3, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our goods in another count at another total", order({{"48", 2}}, 24380), 2, goods({{"48", 1}}, 12190),
       OrderMatch::Other},
      {"our line at another total", order({{"48", 1}}, 12000), 1, goods({{"48", 1}}, 12190), OrderMatch::Other},
      {"lines where we have none", order({{"48", 2}}, 44180, "该用户未填写备注"), 2, tickets, OrderMatch::Other},
      {"the same note, total and count", order({}, 44180, "该用户未填写备注"), 2, tickets, OrderMatch::Same},
      {"another note", order({}, 44180, "两张连座"), 2, tickets, OrderMatch::Other},
      {"the same note at another total", order({}, 9100, "该用户未填写备注"), 1, tickets, OrderMatch::Unknown},
      {"the same note and total at another count", order({}, 44180, "该用户未填写备注"), 1, tickets, OrderMatch::Unknown},
      {"the same note and total, no count listed", order({}, 44180, "该用户未填写备注"), std::nullopt, tickets,
       OrderMatch::Unknown},
      {"a takeaway's note and total, a table's count", order({}, 2600, "文昌快餐: 卤肉饭 * 13.00元/份 * 2份"), 4,
       OrderGoods{.note = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份", .count = 1, .total = 2600}, OrderMatch::Unknown},
      {"a points order", order({{"70", 1}}, 0), 1, goods({{"70", 1}}, 0), OrderMatch::Same},
  };
  // Cast to int so a failure prints the two values as numbers.
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(matchOf(c.order, c.listedCount, c.wanted)), static_cast<int>(c.match)) << c.name;
}

}  // namespace
}  // namespace shop
