// How a look-up after a lost order reply reads the order list and an order's detail, and when an order
// it reads is the one the member confirms: read whole or not at all; the confirmation's own only when
// everything matches; another only on evidence of another purchase.

#include "shop/order_judge.h"

#include <gtest/gtest.h>

#include <functional>

namespace shop {
namespace {

using nlohmann::json;

TEST(ListedOrders, OnlyAListWhoseEveryEntryIsAnObjectWithAnIdIsRead) {
  struct Case {
    const char* name;
    json reply;
    std::optional<std::vector<std::string>> ids;        // the first read of a member's orders
    std::optional<std::vector<std::string>> inLookUp;   // a look-up's page
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {"two orders", {{"status", "y"}, {"orders", {{{"id", "12"}, {"num", 2}}, {{"id", 11}, {"num", "1"}}}}},
       {{"12", "11"}}, {{"12", "11"}}},
      {"an empty list", {{"status", "y"}, {"orders", json::array()}}, none, none},
      {"no list", {{"status", "y"}, {"info", "暂无订单"}}, none, std::nullopt},
      {"a null list", {{"status", "y"}, {"orders", nullptr}}, none, std::nullopt},
      {"entries that are no objects", {{"status", "y"}, {"orders", {{{json::array()}}}}}, std::nullopt, std::nullopt},
      {"one entry of two no object", {{"status", "y"}, {"orders", {{{"id", "12"}}, "13"}}}, std::nullopt, std::nullopt},
      {"an entry without id", {{"status", "y"}, {"orders", {{{"order_id", "1"}}}}}, std::nullopt, std::nullopt},
      {"an empty id", {{"status", "y"}, {"orders", {{{"id", ""}}}}}, std::nullopt, std::nullopt},
      {"an id that is no id", {{"status", "y"}, {"orders", {{{"id", 1.5}}}}}, std::nullopt, std::nullopt},
      {"a list that is no list", {{"status", "y"}, {"orders", {{"id", "12"}}}}, std::nullopt, std::nullopt},
      {"the server's no with an empty list", {{"status", "n"}, {"info", "暂无订单"}, {"orders", json::array()}},
       std::nullopt, std::nullopt},
      {"the server's no", {{"status", "n"}, {"info", "服务器繁忙"}}, std::nullopt, std::nullopt},
      {"no status", {{"orders", json::array()}}, std::nullopt, std::nullopt},
      {"no object", json::array(), std::nullopt, std::nullopt},
      {"no reply", json(), std::nullopt, std::nullopt},
  };
  auto idsOf = [](const std::optional<std::vector<ListedOrder>>& listed) -> std::optional<std::vector<std::string>> {
    if (!listed) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& order : *listed) ids.push_back(order.id);
    return ids;
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idsOf(listedOrdersOf(c.reply, true)), c.ids) << c.name;
    EXPECT_EQ(idsOf(listedOrdersOf(c.reply, false)), c.inLookUp) << c.name;
  }
  auto read = listedOrdersOf({{"status", "y"},
                              {"orders",
                               {{{"id", "1"}, {"num", 2}, {"ordertime", "2026-12-14 09:30:00"}},
                                {{"id", "2"}, {"num", "3"}, {"ordertime", "2026-12-14 9:30"}},
                                {{"id", "3"}},
                                {{"id", "4"}, {"num", "两"}}}}},
                             false);
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].count, 2);
  EXPECT_EQ((*read)[1].count, 3);
  EXPECT_EQ((*read)[2].count, std::nullopt);
  EXPECT_EQ((*read)[3].count, std::nullopt);
  EXPECT_EQ((*read)[0].time, "2026-12-14 09:30:00");
  EXPECT_EQ((*read)[1].time, std::nullopt);

  EXPECT_TRUE(isListEnd({{"status", "n"}, {"info", "没有更多了"}}));
  for (const json& reply : {json(), json{{"status", "y"}}, json{{"info", "x"}}, json::array()})
    EXPECT_FALSE(isListEnd(reply)) << reply.dump();
}

TEST(ListedOrders, OnlyAListReadNewestFirstTellsWhichOrdersAreNew) {
  auto order = [](const char* id, std::optional<std::string> time = std::nullopt) {
    return ListedOrder{id, 1, std::move(time)};
  };
  const std::vector<std::string> earlier = {"3", "2", "1"};
  struct Case {
    const char* name;
    std::vector<ListedOrder> read;
    bool newestFirst;
  };
  const Case cases[] = {
      {"new ones, then the earlier", {order("5"), order("4"), order("3"), order("2")}, true},
      {"nothing new", {order("3"), order("2"), order("1")}, true},
      {"new ones only, to the list's end", {order("5"), order("4")}, true},
      {"an earlier one before a new one", {order("3"), order("4")}, false},
      {"a new one between earlier ones", {order("5"), order("3"), order("4"), order("2")}, false},
      {"times falling", {order("5", "2026-12-14 10:00:00"), order("4", "2026-12-14 09:00:00"), order("3", "2026-12-13 09:00:00")},
       true},
      {"times rising on a page of earlier orders",
       {order("1", "2026-12-01 10:00:00"), order("2", "2026-12-02 10:00:00"), order("3", "2026-12-03 10:00:00")}, false},
      {"times rising among new ones", {order("4", "2026-12-14 09:00:00"), order("5", "2026-12-14 10:00:00")}, false},
      {"equal times", {order("5", "2026-12-14 10:00:00"), order("4", "2026-12-14 10:00:00")}, true},
      {"times of no shape are not compared", {order("5"), order("4", "2026-12-14 09:00:00"), order("3")}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(readsNewestFirst(c.read, earlier), c.newestFirst) << c.name;

  // A full page of earlier orders and nothing new: a list oldest first would look the same before and
  // after an order, so only times in the known shape that fall tell it runs newest first.
  std::vector<std::string> fullPage;
  for (int id = 20; id >= 1; --id) fullPage.push_back(std::to_string(id));
  auto pageOf = [&](std::function<json(int)> time) {
    json orders = json::array();
    for (int id = 20; id >= 1; --id) {
      json entry = {{"id", std::to_string(id)}, {"num", 1}};
      if (json t = time(id); !t.is_null()) entry["ordertime"] = t;
      orders.push_back(entry);
    }
    return *listedOrdersOf({{"status", "y"}, {"orders", orders}}, false);
  };
  auto at = [](int hour) { return (hour < 10 ? "2026-12-14 0" : "2026-12-14 ") + std::to_string(hour) + ":00:00"; };
  const std::pair<const char*, std::function<json(int)>> pages[] = {
      {"times absent", [](int) { return json(); }},
      {"times in another shape", [](int id) { return "2026/12/14 " + std::to_string(id) + ":00"; }},
      {"times equal at day precision", [](int) { return "2026-12-14 00:00:00"; }},
      {"times rising", [&](int id) { return at(23 - id); }},
  };
  for (const auto& [name, time] : pages) EXPECT_FALSE(readsNewestFirst(pageOf(time), fullPage)) << name;
  EXPECT_TRUE(readsNewestFirst(pageOf([&](int id) { return at(id); }), fullPage)) << "times falling";
  EXPECT_TRUE(readsNewestFirst(pageOf([&](int id) { return id == 20 ? json(at(20)) : json(at(3)); }), fullPage))
      << "times falling once, then equal";
  // Fewer than a page of earlier orders: a new order would be on the first page whichever way it runs.
  EXPECT_TRUE(readsNewestFirst({ListedOrder{"2", 1}, ListedOrder{"1", 1}}, {"2", "1"})) << "fewer than a page";
  EXPECT_TRUE(readsNewestFirst({}, {})) << "no orders before, none now";
}

TEST(ReadOrder, OnlyADetailWhoseLinesAllCarryGoodsAndACountAndWhoseTotalIsAnAmountIsRead) {
  auto line = [](json goods, json count) { return json{{"product_id", goods}, {"number", count}, {"price", 121.9}}; };
  auto detail = [](json lines, json total = 121.9) {
    return json{{"status", "y"}, {"note", "少辣"}, {"pay_status", "未付款"}, {"total_price", total}, {"orders", lines}};
  };
  struct Case {
    const char* name;
    json reply;
    bool read;
  };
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

  auto read = readOrderOf(detail({line(48, "2")}, "141.9"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lines, (std::vector<ReadLine>{{"48", 2}}));
  EXPECT_EQ(read->total, 14190);
  EXPECT_EQ(read->note, "少辣");
  EXPECT_FALSE(read->contact);
  auto withContact = detail(json::array(), 0);
  withContact["dispatching"] = {{"mobile", "13700137000"}, {"consignee", "张三"}, {"address", nullptr}};
  EXPECT_EQ(readOrderOf(withContact)->contact, (OrderContact{"张三", "13700137000", ""}));

  // The points the lines took, only when every line tells them as a whole number.
  auto points = [&](json first, json second) {
    auto a = line("48", 1), b = line("49", 2);
    a["integral"] = std::move(first);
    b["integral"] = std::move(second);
    return readOrderOf(detail({a, b}, 0))->points;
  };
  EXPECT_EQ(points(300, "600"), 90000);
  EXPECT_EQ(points(300, nullptr), std::nullopt);
  EXPECT_EQ(points(300, 1.5), std::nullopt);

  // Only "已付款" is paid and only "未付款" unpaid.
  const std::pair<json, PayStatus> statuses[] = {{"已付款", PayStatus::Paid},  {"未付款", PayStatus::Unpaid},
                                                  {"待付款", PayStatus::Unknown}, {"", PayStatus::Unknown},
                                                  {nullptr, PayStatus::Unknown}, {1, PayStatus::Unknown}};
  for (const auto& [status, paid] : statuses) {
    auto reply = detail(json::array(), 0);
    reply["pay_status"] = status;
    EXPECT_EQ(readOrderOf(reply)->status, paid) << status.dump();
  }
}

TEST(OrderMatch, AnOrderIsTheConfirmationsOnlyWhenEverythingMatchesAndAnotherOnlyOnEvidenceOfAnotherPurchase) {
  using Lines = std::vector<ReadLine>;
  auto goods = [](std::vector<RecordLine> lines, base::Cents total) {
    return OrderRecord{.road = OrderRoad::Flash, .lines = std::move(lines), .total = total};
  };
  auto order = [](Lines lines, base::Cents total, std::string note = "") {
    return ReadOrder{.lines = std::move(lines), .note = std::move(note), .total = total};
  };
  const OrderContact member{"张三", "13700137000", ""};
  const OrderRecord tickets{.road = OrderRoad::Cinema, .note = "该用户未填写备注", .count = 2, .contact = member,
                            .total = 44180};
  auto read = [](std::string note, base::Cents total, std::optional<OrderContact> contact) {
    return ReadOrder{.note = std::move(note), .total = total, .contact = std::move(contact)};
  };
  const OrderContact home{"李四", "13700137000", "青禾路1号"};
  const std::string dishes = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n";
  const OrderRecord takeaway{.road = OrderRoad::Takeaway, .note = dishes, .count = 1, .contact = home, .total = 2600};
  const RecordLine red{"48", 1, "红", "XL"};
  auto noted = [&](std::string note) {
    OrderRecord record = tickets;
    record.note = std::move(note);
    return record;
  };
  struct Case {
    const char* name;
    ReadOrder order;
    std::optional<int> listedCount;
    OrderRecord wanted;
    OrderMatch match;
  };
  const Case cases[] = {
      // Goods lines.
      {"the same line", order({{"48", 1}}, 12190), 1, goods({{"48", 1}}, 12190), OrderMatch::Same},
      {"the same lines in another order", order({{"49", 2}, {"48", 1}}, 40570), 3, goods({{"48", 1}, {"49", 2}}, 40570),
       OrderMatch::Same},
      {"two lines of one goods merged into one", order({{"48", 3}}, 36570), 3, goods({{"48", 1}, {"48", 2}}, 36570),
       OrderMatch::Same},
      {"one line split into two", order({{"48", 1}, {"48", 2}}, 36570), 3, goods({{"48", 3}}, 36570), OrderMatch::Same},
      {"the colour and size the note names", order({{"48", 1}}, 12190, "床品 数量:1 颜色:红 尺寸:XL     "), 1,
       goods({red}, 12190), OrderMatch::Same},
      {"a points order", order({{"70", 1}}, 0), 1, goods({{"70", 1}}, 0), OrderMatch::Same},
      {"other goods of the same amount", order({{"50", 1}}, 14190), 1, goods({{"48", 1}}, 14190), OrderMatch::Other},
      {"one of our goods missing", order({{"48", 1}}, 14190), 1, goods({{"48", 1}, {"49", 1}}, 28380), OrderMatch::Other},
      {"no lines where ours are goods", order({}, 12190), 1, goods({{"48", 1}}, 12190), OrderMatch::Other},
      {"our goods in other counts at the same total", order({{"48", 2}, {"49", 1}}, 42570), 3,
       goods({{"48", 1}, {"49", 2}}, 42570), OrderMatch::Other},
      {"our goods in another count at another total", order({{"48", 2}}, 24380), 2, goods({{"48", 1}}, 12190),
       OrderMatch::Other},
      {"our goods in another count and a gift", order({{"48", 2}, {"99", 1}}, 24380), 3, goods({{"48", 1}}, 12190),
       OrderMatch::Other},
      {"our line and a gift of other goods", order({{"48", 1}, {"99", 1}}, 12190), 2, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our goods twice, one a gift at no price", order({{"48", 1}, {"48", 1}}, 12190), 2, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our line at another total: a price changed", order({{"48", 1}}, 13190), 1, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      // Another colour or size named with the same mark is another purchase; a value is matched whole.
      {"another colour in the note", order({{"48", 1}}, 12190, "床品 数量:1 颜色:蓝 尺寸:XL     "), 1, goods({red}, 12190),
       OrderMatch::Other},
      {"another colour at another total", order({{"48", 1}}, 12990, "床品 数量:1 颜色:蓝 尺寸:XL     "), 1,
       goods({red}, 12190), OrderMatch::Other},
      {"经典款 where we asked 新款", order({{"48", 1}}, 12190, "床品 数量:1 颜色:经典款     "), 1,
       goods({{"48", 1, "新款"}}, 12190), OrderMatch::Other},
      {"红色 where we asked 红", order({{"48", 1}}, 12190, "床品 数量:1 颜色:红色 尺寸:XL     "), 1, goods({red}, 12190),
       OrderMatch::Other},
      {"another size", order({{"48", 1}}, 12190, "床品 数量:1 颜色:红 尺寸:L     "), 1, goods({red}, 12190),
       OrderMatch::Other},
      {"XL加大 where we asked XL", order({{"48", 1}}, 12190, "床品 数量:1 颜色:红 尺寸:XL加大     "), 1, goods({red}, 12190),
       OrderMatch::Other},
      {"our colour of two words", order({{"48", 1}}, 12190, "床品 数量:1 颜色:经典 款 尺寸:XL     "), 1,
       goods({{"48", 1, "经典 款", "XL"}}, 12190), OrderMatch::Same},
      {"our colour spelled otherwise", order({{"48", 1}}, 12190, "床品 数量:1 颜色: 红 尺寸:XL"), 1, goods({red}, 12190),
       OrderMatch::Unknown},
      {"our colour escaped", order({{"48", 1}}, 12190, "床品 数量:1 颜色:红&amp;白 尺寸:XL"), 1,
       goods({{"48", 1, "红&白", "XL"}}, 12190), OrderMatch::Unknown},
      {"no colour named", order({{"48", 1}}, 12190, "床品 数量:1 尺寸:XL     "), 1, goods({red}, 12190),
       OrderMatch::Unknown},
      // No goods lines: note, count, contact and total.
      {"the same note, total, count and contact", read("该用户未填写备注", 44180, member), 2, tickets, OrderMatch::Same},
      {"lines where we have none", order({{"48", 2}}, 44180, "该用户未填写备注"), 2, tickets, OrderMatch::Other},
      {"another count", read("该用户未填写备注", 44180, member), 23, tickets, OrderMatch::Other},
      {"another note and another total", read("两张连座", 9100, member), 2, tickets, OrderMatch::Other},
      {"a table of the same dishes and amount for one: another mobile", read(dishes, 2600, OrderContact{"王五", "13800138000", "文昌街"}),
       1, takeaway, OrderMatch::Other},
      {"an address where ours has none", read("该用户未填写备注", 44180, OrderContact{"张三", "13700137000", "文昌街"}), 2,
       tickets, OrderMatch::Other},
      {"no address where ours has one: none told", read(dishes, 2600, OrderContact{"李四", "13700137000", ""}), 1,
       takeaway, OrderMatch::Unknown},
      {"the same mobile, the contact worded otherwise", read(dishes, 2600, OrderContact{"李四", "137 0013 7000", "青禾路一号"}),
       1, takeaway, OrderMatch::Unknown},
      {"no contact told", read("该用户未填写备注", 44180, std::nullopt), 2, tickets, OrderMatch::Unknown},
      {"the same note at another total", read("该用户未填写备注", 9100, member), 2, tickets, OrderMatch::Unknown},
      {"the note trimmed", read("该用户未填写备注", 2600, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = " 该用户未填写备注 ", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
      {"the note escaped", read("&quot;少辣&quot;&amp;多醋", 2600, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = "\"少辣\"&多醋", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
      {"the same note and total, no count listed", read("该用户未填写备注", 44180, member), std::nullopt, tickets,
       OrderMatch::Unknown},
      // Our note as a server may store it, at another total (a fee): another note only when it still differs.
      {"our note without its emoji, at another total", read("两张连座", 44680, member), 2, noted("两张连座😀"),
       OrderMatch::Unknown},
      {"a takeaway's note without its emoji, at another total", read(dishes + "备注：少辣", 2800, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = dishes + "备注：少辣😀", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
      {"our note trimmed, at another total", read("两张连座", 44680, member), 2, noted("  两张连座 \n\n"),
       OrderMatch::Unknown},
      {"our note's spaces run together, at another total", read("两张 连座", 44680, member), 2, noted("两张   连座"),
       OrderMatch::Unknown},
      {"our note escaped, at another total", read("&quot;连座&quot;&amp;靠窗", 44680, member), 2, noted("\"连座\"&靠窗"),
       OrderMatch::Unknown},
      {"another note without an emoji, at another total", read("一张", 9100, member), 2, noted("两张连座😀"),
       OrderMatch::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(matchOf(c.order, c.listedCount, c.wanted)), static_cast<int>(c.match)) << c.name;

  // What the server leaves out is no evidence: a contact without a mobile, a detail without a note.
  auto detail = [](std::optional<json> note, json total, json contact) {
    json d = {{"status", "y"}, {"pay_status", "未付款"}, {"total_price", total}, {"orders", json::array()},
              {"dispatching", contact}};
    if (note) d["note"] = *note;
    return *readOrderOf(d);
  };
  const json noMobiles[] = {json{{"consignee", "李四"}, {"address", "青禾路1号"}},
                            json{{"consignee", "李四"}, {"mobile", nullptr}, {"address", "青禾路1号"}},
                            json{{"consignee", "李四"}, {"mobile", ""}, {"address", "青禾路1号"}}};
  for (const json& contact : noMobiles)
    EXPECT_EQ(static_cast<int>(matchOf(detail(dishes, 26, contact), 1, takeaway)), static_cast<int>(OrderMatch::Unknown))
        << "a contact without a mobile: " << contact.dump();
  const json memberContact = {{"consignee", "张三"}, {"mobile", "13700137000"}, {"address", ""}};
  for (const std::optional<json>& note : {std::optional<json>(), std::optional<json>(nullptr)})
    EXPECT_EQ(static_cast<int>(matchOf(detail(note, 446.8, memberContact), 2, tickets)),
              static_cast<int>(OrderMatch::Unknown))
        << "a detail without a note, at another total: " << (note ? "null" : "absent");
}

}  // namespace
}  // namespace shop
