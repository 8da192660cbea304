// How a look-up after a lost order reply reads the order list and an order's detail, and when an order
// it reads is the one the member confirms: read whole or not at all; the confirmation's own only when
// everything matches; another only on evidence of another purchase.

#include "shop/order_judge.h"

#include <gtest/gtest.h>

#include <functional>

namespace shop {
namespace {

using nlohmann::json;

// Each case reduces what listedOrdersOf returns to its ids. A reply read whole shows as its ids
// and a refused reply shows as nullopt, so the empty list `none` (a "y" with an empty orders
// array) must stay distinct from nullopt.
TEST(ListedOrders, OnlyAListWhoseEveryEntryIsAnObjectWithAnIdIsRead) {
  struct Case {
    const char* name;
    json reply;
    // nullopt means the reply must not be read at all; an empty vector means it was read and holds
    // no orders.
    std::optional<std::vector<std::string>> ids;
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {"two orders",
       {{"status", "y"}, {"orders", {{{"id", "12"}, {"num", 2}}, {{"id", 11}, {"num", "1"}}}}},
       {{"12", "11"}}},
      {"an empty list", {{"status", "y"}, {"orders", json::array()}}, none},
      // A "y" without its list tells nothing of which orders there are: never none.
      {"no list", {{"status", "y"}, {"info", "暂无订单"}}, std::nullopt},
      {"a null list", {{"status", "y"}, {"orders", nullptr}}, std::nullopt},
      {"entries that are no objects", {{"status", "y"}, {"orders", {{{json::array()}}}}}, std::nullopt},
      {"one entry of two no object", {{"status", "y"}, {"orders", {{{"id", "12"}}, "13"}}}, std::nullopt},
      {"an entry without id", {{"status", "y"}, {"orders", {{{"order_id", "1"}}}}}, std::nullopt},
      {"an empty id", {{"status", "y"}, {"orders", {{{"id", ""}}}}}, std::nullopt},
      {"an id that is no id", {{"status", "y"}, {"orders", {{{"id", 1.5}}}}}, std::nullopt},
      {"a list that is no list", {{"status", "y"}, {"orders", {{"id", "12"}}}}, std::nullopt},
      {"the server's no with an empty list", {{"status", "n"}, {"info", "暂无订单"}, {"orders", json::array()}},
       std::nullopt},
      {"the server's no", {{"status", "n"}, {"info", "服务器繁忙"}}, std::nullopt},
      {"no status", {{"orders", json::array()}}, std::nullopt},
      {"no object", json::array(), std::nullopt},
      {"no reply", json(), std::nullopt},
  };
  for (const Case& c : cases) {
    auto listed = listedOrdersOf(c.reply);
    // This starts as nullopt and becomes a vector only when listedOrdersOf read the reply, so the
    // comparison keeps a refusal apart from an empty list.
    std::optional<std::vector<std::string>> ids;
    if (listed) {
      // This is emplaced before the loop so that a reply read with no entries yields an empty
      // vector rather than staying nullopt.
      ids.emplace();
      for (const auto& order : *listed) ids->push_back(order.id);
    }
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  // Besides its id, a read entry carries a count and a time. A count given as a number or as digit
  // text is read, while a missing count or text that is no number leaves the count untold without
  // refusing the entry.
  auto read = listedOrdersOf({{"status", "y"},
                              {"orders",
                               {{{"id", "1"}, {"num", 2}, {"ordertime", "2026-12-14 09:30:00"}},
                                {{"id", "2"}, {"num", "3"}, {"ordertime", "2026-12-14 9:30"}},
                                {{"id", "3"}},
                                {{"id", "4"}, {"num", "两"}}}}});
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].count, 2);
  EXPECT_EQ((*read)[1].count, 3);
  // The entry with only an id still reads; only its count is untold.
  EXPECT_EQ((*read)[2].count, std::nullopt);
  EXPECT_EQ((*read)[3].count, std::nullopt);
  // The time is kept as given when it has the full shape with two-digit hour, minutes and seconds.
  EXPECT_EQ((*read)[0].time, "2026-12-14 09:30:00");
  // A time with a one-digit hour and no seconds is dropped, leaving the time untold rather than
  // refusing the entry.
  EXPECT_EQ((*read)[1].time, std::nullopt);
}

// The read list counts as newest first only when no earlier id (3, 2 or 1) comes before a new one,
// no new id lies between earlier ones, and no time in the known shape rises from one entry to a
// later one.
TEST(ListedOrders, OnlyAListReadNewestFirstTellsWhichOrdersAreNew) {
  // This builds a listed order with count 1 and an optional time, so only ids and times vary
  // between cases.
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
  // With earlier ids 3, 2, 1, the case "5, 3, 4, 2" fails because 4 is new yet sits below the
  // earlier 3.
  for (const Case& c : cases) EXPECT_EQ(readsNewestFirst(c.read, earlier), c.newestFirst) << c.name;

  // A full page of earlier orders and nothing new: a list oldest first would look the same before and
  // after an order, so only times in the known shape that fall tell it runs newest first.
  std::vector<std::string> fullPage;
  // These are twenty ids from 20 down to 1, the same as the page built below, so the page holds
  // earlier orders only and nothing new.
  for (int id = 20; id >= 1; --id) fullPage.push_back(std::to_string(id));
  // pageOf turns the twenty entries into a raw "y" reply and reads it through listedOrdersOf, so
  // each time goes through the same shape check as a server's. The dereference relies on such a
  // reply always being read.
  auto pageOf = [&](std::function<json(int)> time) {
    json orders = json::array();
    for (int id = 20; id >= 1; --id) {
      json entry = {{"id", std::to_string(id)}, {"num", 1}};
      // A null from `time` leaves the entry without any ordertime member, as a server that omits
      // it would.
      if (json t = time(id); !t.is_null()) entry["ordertime"] = t;
      orders.push_back(entry);
    }
    return *listedOrdersOf({{"status", "y"}, {"orders", orders}});
  };
  // at(hour) gives a time on one fixed day, padding hours below 10 with a zero to keep the known
  // shape. So at(9) ends in "09:00:00" and at(14) ends in "14:00:00".
  auto at = [](int hour) { return (hour < 10 ? "2026-12-14 0" : "2026-12-14 ") + std::to_string(hour) + ":00:00"; };
  // None of these pages may count as newest first. With times absent, in another shape or all
  // equal, nothing tells the direction. With at(23 - id), id 20 gets hour 03 and id 1 gets hour
  // 22, so times rise down the page.
  const std::pair<const char*, std::function<json(int)>> pages[] = {
      {"times absent", [](int) { return json(); }},
      {"times in another shape", [](int id) { return "2026/12/14 " + std::to_string(id) + ":00"; }},
      {"times equal at day precision", [](int) { return "2026-12-14 00:00:00"; }},
      {"times rising", [&](int id) { return at(23 - id); }},
  };
  // The page alone cannot show its direction, so without falling times these must read false.
  for (const auto& [name, time] : pages) EXPECT_FALSE(readsNewestFirst(pageOf(time), fullPage)) << name;
  // at(id) gives id 20 hour 20 down to id 1 hour 01. The time falls at every step, which is the
  // evidence a full page of earlier orders needs.
  EXPECT_TRUE(readsNewestFirst(pageOf([&](int id) { return at(id); }), fullPage)) << "times falling";
  // Id 20 is at hour 20 and every other id at hour 03. One fall followed by equal times still
  // reads newest first, since equal times never rise.
  EXPECT_TRUE(readsNewestFirst(pageOf([&](int id) { return id == 20 ? json(at(20)) : json(at(3)); }), fullPage))
      << "times falling once, then equal";
  // Fewer than a page of earlier orders: a new order would be on the first page whichever way it runs.
  EXPECT_TRUE(readsNewestFirst({ListedOrder{"2", 1}, ListedOrder{"1", 1}}, {"2", "1"})) << "fewer than a page";
  // With nothing read and nothing before, there is no order to contradict either direction.
  EXPECT_TRUE(readsNewestFirst({}, {})) << "no orders before, none now";
}

// A total that is no plain amount, or none, leaves the amount untold; the rest of the order still reads.
TEST(ReadOrder, OnlyADetailWhoseLinesAllCarryGoodsAndACountIsRead) {
  // `line` builds a detail line from a goods id and a count at a fixed price. `detail` wraps the
  // lines in a "y" reply with a note, a pay status and a total that defaults to 121.9.
  auto line = [](json goods, json count) { return json{{"product_id", goods}, {"number", count}, {"price", 121.9}}; };
  auto detail = [](json lines, json total = 121.9) {
    return json{{"status", "y"}, {"note", "少辣"}, {"pay_status", "未付款"}, {"total_price", total}, {"orders", lines}};
  };
  struct Case {
    const char* name;
    json reply;
    bool read;
    // Most cases carry a total, so this defaults to true; only a total that is no plain amount, or
    // none, sets it false.
    bool total = true;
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
      {"a total that is no amount", detail({line("48", 1)}, "abc"), true, false},
      {"a total with a space", detail({line("48", 1)}, " 121.90"), true, false},
      {"no total", json{{"status", "y"}, {"note", ""}, {"orders", json::array()}}, true, false},
      {"the server's no", json{{"status", "n"}, {"info", "订单不存在"}, {"total_price", 0}, {"orders", json::array()}}, false},
  };
  for (const Case& c : cases) {
    auto read = readOrderOf(c.reply);
    // A detail either reads whole or not at all, so one bad line refuses the entire order.
    EXPECT_EQ(read.has_value(), c.read) << c.name;
    if (read) {
      // The total is checked only on orders that were read, since a refused detail has no fields
      // to inspect.
      EXPECT_EQ(read->total.has_value(), c.total) << c.name;
    }
  }

  // The goods id is given as the number 48 and the count as the text "2". The total "141.9" is
  // text too, and it is read in cents.
  auto read = readOrderOf(detail({line(48, "2")}, "141.9"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->lines, (std::vector<ReadLine>{{"48", 2}}));
  // 141.9 becomes 14190 cents, even though the line's own price is 121.9; the total is taken from
  // total_price, not summed from the lines.
  EXPECT_EQ(read->total, 14190);
  EXPECT_EQ(read->note, "少辣");
  // A reply without a dispatching member reads with no contact at all.
  EXPECT_FALSE(read->contact);
  auto withContact = detail(json::array(), 0);
  // A null address reads as empty text, while consignee and mobile are kept as given.
  withContact["dispatching"] = {{"mobile", "13700137000"}, {"consignee", "张三"}, {"address", nullptr}};
  EXPECT_EQ(readOrderOf(withContact)->contact, (OrderContact{"张三", "13700137000", ""}));

  // The points the lines took, only when every line tells them as a whole number.
  auto points = [&](json first, json second) {
    auto a = line("48", 1), b = line("49", 2);
    a["integral"] = std::move(first);
    b["integral"] = std::move(second);
    // The detail's total is 0 here; only the integral values on the two lines are varied.
    return readOrderOf(detail({a, b}, 0))->points;
  };
  // 300 and "600" sum to 900 and are kept as 90000, the same hundredfold scale as the cents of a
  // total. The line counts 1 and 2 do not multiply them.
  EXPECT_EQ(points(300, "600"), 90000);
  // A null or fractional integral on any one line leaves the points of the whole order untold.
  EXPECT_EQ(points(300, nullptr), std::nullopt);
  EXPECT_EQ(points(300, 1.5), std::nullopt);

  // Only "已付款" is paid and only "未付款" unpaid.
  const std::pair<json, PayStatus> statuses[] = {{"已付款", PayStatus::Paid},  {"未付款", PayStatus::Unpaid},
                                                  {"待付款", PayStatus::Unknown}, {"", PayStatus::Unknown},
                                                  {nullptr, PayStatus::Unknown}, {1, PayStatus::Unknown}};
  for (const auto& [status, paid] : statuses) {
    auto reply = detail(json::array(), 0);
    reply["pay_status"] = status;
    // The reply is dumped so a failure names which pay_status value it came from.
    EXPECT_EQ(readOrderOf(reply)->status, paid) << status.dump();
  }
}

// matchOf takes a read order, the count the list gave for it (nullopt when none), and the record
// the confirmation made, and returns Same, Other or Unknown. Same needs everything to agree; Other
// needs evidence such as other goods, counts or mobile digits.
TEST(OrderMatch, AnOrderIsTheConfirmationsOnlyOnTheWholeAndAnotherOnlyOnWhatNoWordingCanFake) {
  using Lines = std::vector<ReadLine>;
  // The two contacts share one mobile and differ in consignee and address, so a case can differ in
  // everything but the mobile.
  const OrderContact home{"青禾居民", "13700137000", "青禾区望湖街88号3幢201室"};
  const OrderContact office{"王小禾", "13700137000", "青禾区文昌街12号科创园B座5楼"};
  // bedding is the note's opening that names the line, without the trailing spaces the default
  // note adds.
  const std::string bedding = "床品 数量:1 ";
  // A goods order as its confirmation sends it: the note names the lines, then what the member typed.
  auto goods = [&](std::vector<RecordLine> lines, base::Cents total, std::string note = "床品 数量:1     ") {
    // Goods records go on the Flash road and are delivered to the home contact.
    return OrderRecord{.road = OrderRoad::Flash, .lines = std::move(lines), .note = std::move(note), .contact = home,
                       .total = total};
  };
  auto order = [&](Lines lines, base::Cents total, std::string note = "床品 数量:1     ",
                   std::optional<OrderContact> contact = std::nullopt) {
    // The contact defaults to home when none is passed; an explicit nullopt in a case is written
    // as a ReadOrder literal instead.
    return ReadOrder{
        .lines = std::move(lines), .note = std::move(note), .total = total, .contact = contact.value_or(home)};
  };
  // Our one line in a colour and size, against an order whose note names them as `named`.
  auto coloured = [&](std::string colour, std::string size, std::string named) {
    // ours is the confirmation's note: bedding, the colour mark and colour, then the size mark and
    // size only when a size is given, then four spaces. The found order's note is bedding plus
    // `named`, so only the colour and size wording differs.
    std::string ours = bedding + kColourMark + colour + " " + (size.empty() ? "" : kSizeMark + size + " ") + "    ";
    // Both sides carry goods 48, count 1 and 12190 cents, so the outcome turns on the note alone.
    return std::pair{goods({{"48", 1, colour, size}}, 12190, ours), order({{"48", 1}}, 12190, bedding + named)};
  };
  const OrderContact member{"张三", "13700137000", ""};
  // Tickets have no goods lines, so the count 2, the note, the contact without an address and the
  // 44180 total are what match.
  const OrderRecord tickets{.road = OrderRoad::Cinema, .note = "该用户未填写备注", .count = 2, .contact = member,
                            .total = 44180};
  auto read = [](std::string note, base::Cents total, std::optional<OrderContact> contact) {
    // Lines are left empty, as on an order with no goods lines.
    return ReadOrder{.note = std::move(note), .total = total, .contact = std::move(contact)};
  };
  // The dish table ends in two newlines and is the takeaway record's note; its count is 1 and its
  // total is 2600 cents.
  const std::string dishes = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n";
  const OrderRecord takeaway{.road = OrderRoad::Takeaway, .note = dishes, .count = 1, .contact = home, .total = 2600};
  auto noted = [&](std::string note) {
    // noted copies tickets with only the note replaced, so the note is all that separates a case
    // from the plain record.
    OrderRecord record = tickets;
    record.note = std::move(note);
    return record;
  };
  // mobile keeps home's consignee and address and changes only how the mobile is written.
  auto mobile = [&](std::string written) { return OrderContact{home.consignee, std::move(written), home.address}; };
  struct Case {
    const char* name;
    ReadOrder order;
    // This is the count the order list gave for the order; nullopt stands for a list that gave
    // none.
    std::optional<int> listedCount;
    OrderRecord wanted;
    OrderMatch match;
  };
  const auto [red, redNamed] = coloured("红", "XL", "颜色:红 尺寸:XL     ");
  auto colourCase = [&](const char* name, std::string colour, std::string size, std::string named, OrderMatch match) {
    auto [wanted, found] = coloured(std::move(colour), std::move(size), std::move(named));
    // Colour cases all use listed count 1, matching the single line of count 1.
    return Case{name, found, 1, wanted, match};
  };
  const Case cases[] = {
      // Goods lines, note and delivery contact.
      {"the same line, note and contact", order({{"48", 1}}, 12190), 1, goods({{"48", 1}}, 12190), OrderMatch::Same},
      {"the same lines in another order", order({{"49", 2}, {"48", 1}}, 40570), 3, goods({{"48", 1}, {"49", 2}}, 40570),
       OrderMatch::Same},
      {"two lines of one goods merged into one", order({{"48", 3}}, 36570), 3, goods({{"48", 1}, {"48", 2}}, 36570),
       OrderMatch::Same},
      {"one line split into two", order({{"48", 1}, {"48", 2}}, 36570), 3, goods({{"48", 3}}, 36570), OrderMatch::Same},
      {"the colour and size the note names", redNamed, 1, red, OrderMatch::Same},
      {"a points order", order({{"70", 1}}, 0), 1,
       OrderRecord{
           .road = OrderRoad::Points, .lines = {{"70", 1}}, .note = "床品 数量:1     ", .contact = home, .total = 0},
       OrderMatch::Same},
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
      {"our line to another consignee and address with another note, the same mobile",
       order({{"48", 1}}, 12190, "床品 数量:1     另一台手机：送公司前台", office), 1, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our line with another typed note", order({{"48", 1}}, 12190, "床品 数量:1     送公司前台"), 1,
       goods({{"48", 1}}, 12190), OrderMatch::Unknown},
      {"our line to a mobile of other digits", order({{"48", 1}}, 12190, "床品 数量:1     ", mobile("13700137001")), 1,
       goods({{"48", 1}}, 12190), OrderMatch::Other},
      {"our line, our mobile with its country code",
       order({{"48", 1}}, 12190, "床品 数量:1     ", mobile("+86 13700137000")), 1, goods({{"48", 1}}, 12190),
       OrderMatch::Unknown},
      {"our line, no contact told", ReadOrder{.lines = {{"48", 1}}, .note = "床品 数量:1     ", .total = 12190}, 1,
       goods({{"48", 1}}, 12190), OrderMatch::Unknown},
      {"our line, no note told", ReadOrder{.lines = {{"48", 1}}, .total = 12190, .contact = home}, 1,
       goods({{"48", 1}}, 12190), OrderMatch::Unknown},
      // A colour or size value named whole that is neither a beginning of ours nor ours a beginning of
      // it is another purchase; anything else the note names may be ours as a server stored it.
      colourCase("another colour", "红", "XL", "颜色:蓝 尺寸:XL     ", OrderMatch::Other),
      {"another colour at another total", coloured("红", "XL", "颜色:蓝 尺寸:XL     ").second, 1,
       goods({{"48", 1, "红", "XL"}}, 12990, bedding + "颜色:红 尺寸:XL     "), OrderMatch::Other},
      colourCase("经典款 where we asked 新款", "新款", "", "颜色:经典款     ", OrderMatch::Other),
      colourCase("another size", "红", "XL", "颜色:红 尺寸:L     ", OrderMatch::Other),
      colourCase("the note cut in the colour: 新 where we asked 新款", "新款", "", "颜色:新", OrderMatch::Unknown),
      colourCase("a colour that begins with ours: 红色 where we asked 红", "红", "XL", "颜色:红色 尺寸:XL     ",
                 OrderMatch::Unknown),
      colourCase("a size that begins with ours: XL加大 where we asked XL", "红", "XL", "颜色:红 尺寸:XL加大     ",
                 OrderMatch::Unknown),
      colourCase("xl written for XL", "红", "XL", "颜色:红 尺寸:xl     ", OrderMatch::Unknown),
      colourCase("our colour of two words", "经典 款", "XL", "颜色:经典 款 尺寸:XL     ", OrderMatch::Same),
      colourCase("our colour of two words, a full-width space between", "经典 款", "XL", "颜色:经典\u3000款 尺寸:XL",
                 OrderMatch::Unknown),
      colourCase("our colour spelled otherwise", "红", "XL", "颜色: 红 尺寸:XL", OrderMatch::Unknown),
      colourCase("our colour escaped", "红&白", "XL", "颜色:红&amp;白 尺寸:XL", OrderMatch::Unknown),
      colourCase("our colour escaped twice", "红&白", "XL", "颜色:红&amp;amp;白 尺寸:XL", OrderMatch::Unknown),
      colourCase("our colour with a zero-width joiner in it", "新款", "", "颜色:新\u200d款     ", OrderMatch::Unknown),
      colourCase("no colour named", "红", "XL", "尺寸:XL     ", OrderMatch::Unknown),
      // No goods lines: note, count, contact and total.
      {"the same note, total, count and contact", read("该用户未填写备注", 44180, member), 2, tickets, OrderMatch::Same},
      {"lines where we have none", order({{"48", 2}}, 44180, "该用户未填写备注", member), 2, tickets, OrderMatch::Other},
      {"another count", read("该用户未填写备注", 44180, member), 23, tickets, OrderMatch::Other},
      {"a table of the same dishes and amount for one: another mobile",
       read(dishes, 2600, OrderContact{"王五", "13800138000", "文昌街"}), 1, takeaway, OrderMatch::Other},
      {"an address where ours has none", read("该用户未填写备注", 44180, OrderContact{"张三", "13700137000", "文昌街"}), 2,
       tickets, OrderMatch::Other},
      {"no address where ours has one: none told", read(dishes, 2600, OrderContact{"青禾居民", "13700137000", ""}), 1,
       takeaway, OrderMatch::Unknown},
      {"the same mobile with spaces, the address worded otherwise",
       read(dishes, 2600, OrderContact{"青禾居民", "137 0013 7000", "青禾区望湖街八十八号"}), 1, takeaway,
       OrderMatch::Unknown},
      {"the mobile with its country code", read(dishes, 2600, mobile("+86 13700137000")), 1, takeaway,
       OrderMatch::Unknown},
      {"the mobile with its country code and dashes", read(dishes, 2600, mobile("86-137-0013-7000")), 1, takeaway,
       OrderMatch::Unknown},
      {"a country code other than +86, which is not put aside", read(dishes, 2600, mobile("+1 13700137000")), 1,
       takeaway, OrderMatch::Unknown},
      {"the country code dialled with 00", read(dishes, 2600, mobile("0086 13700137000")), 1, takeaway,
       OrderMatch::Unknown},
      {"a mobile of other digits", read(dishes, 2600, mobile("+86 138 0013 8000")), 1, takeaway, OrderMatch::Other},
      {"a mobile of other digits written with dashes", read(dishes, 2600, mobile("138-0013-8000")), 1, takeaway,
       OrderMatch::Other},
      {"no contact told", read("该用户未填写备注", 44180, std::nullopt), 2, tickets, OrderMatch::Unknown},
      {"the same note and total, no count listed", read("该用户未填写备注", 44180, member), std::nullopt, tickets,
       OrderMatch::Unknown},
      // A note or a total, however it differs, never proves another purchase.
      {"the same note at another total", read("该用户未填写备注", 9100, member), 2, tickets, OrderMatch::Unknown},
      {"another note and another total", read("两张连座", 9100, member), 2, tickets, OrderMatch::Unknown},
      {"the note cut to 10 characters, at another total", read("请给我们两张连座的票", 44680, member), 2,
       noted("请给我们两张连座的票，最好在中间靠过道"), OrderMatch::Unknown},
      {"the note's quotes escaped, at another total", read("it\\'s \\\"连座\\\"", 44680, member), 2,
       noted("it's \"连座\""), OrderMatch::Unknown},
      {"the note trimmed", read("该用户未填写备注", 2600, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = " 该用户未填写备注 ", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
      {"the note escaped", read("&quot;少辣&quot;&amp;多醋", 2600, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = "\"少辣\"&多醋", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
      {"a takeaway's note without its emoji, at another total", read(dishes + "备注：少辣", 2800, home), 1,
       OrderRecord{.road = OrderRoad::Takeaway, .note = dishes + "备注：少辣😀", .count = 1, .contact = home, .total = 2600},
       OrderMatch::Unknown},
  };
  // Outcomes are compared as ints so that a failing case prints its outcome as a number beside the
  // case name.
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(matchOf(c.order, c.listedCount, c.wanted)), static_cast<int>(c.match)) << c.name;

  // What the server leaves out is no evidence: a contact without a mobile, a detail without a note.
  auto detail = [](std::optional<json> note, json total, json contact) {
    json d = {{"status", "y"}, {"pay_status", "未付款"}, {"total_price", total}, {"orders", json::array()},
              {"dispatching", contact}};
    if (note) d["note"] = *note;
    // The dereference relies on a "y" reply with an empty orders array always reading.
    return *readOrderOf(d);
  };
  // These are three ways a contact lacks a mobile: the key absent, null, or empty.
  const json noMobiles[] = {json{{"consignee", "青禾居民"}, {"address", "青禾区望湖街88号3幢201室"}},
                            json{{"consignee", "青禾居民"}, {"mobile", nullptr}, {"address", "青禾区望湖街88号3幢201室"}},
                            json{{"consignee", "青禾居民"}, {"mobile", ""}, {"address", "青禾区望湖街88号3幢201室"}}};
  for (const json& contact : noMobiles)
    EXPECT_EQ(static_cast<int>(matchOf(detail(dishes, 26, contact), 1, takeaway)), static_cast<int>(OrderMatch::Unknown))
        << "a contact without a mobile: " << contact.dump();
  const json memberContact = {{"consignee", "张三"}, {"mobile", "13700137000"}, {"address", ""}};
  // A total of 441.8 reads as 44180 cents to match tickets. The note is then left absent or given
  // as null, and either way it must not decide the match.
  for (const std::optional<json>& note : {std::optional<json>(), std::optional<json>(nullptr)})
    EXPECT_EQ(static_cast<int>(matchOf(detail(note, 441.8, memberContact), 2, tickets)),
              static_cast<int>(OrderMatch::Unknown))
        << "a detail without a note: " << (note ? "null" : "absent");
}

}  // namespace
}  // namespace shop
