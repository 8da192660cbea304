// The look-up after an order request lost its answer, against the sandbox over real HTTP: an order is
// ruled out only on evidence, and only what the server tells is compared. The server's list and details
// are worded their own way through the sandbox's fault replies.

#include "shop/order_lookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/base_screens.h"
#include "shop/order_pay_type_vc.h"
#include "shop/shop_test_support.h"
#include "ui/alert.h"
#include "ui/progress_hud.h"

namespace shop {
namespace {

using nlohmann::json;

const char* const kTag = "LookUpTest";

const char* outcomeName(LookUpOutcome outcome) {
  switch (outcome) {
    case LookUpOutcome::Found: return "found";
    case LookUpOutcome::RuledOut: return "ruled out";
    case LookUpOutcome::Unread: return "unread";
  }
  return "?";
}

class LookUpTest : public testing::ShopScreenTest {
 protected:
  void SetUp() override {
    ShopScreenTest::SetUp();
    signInDemo();
  }

  // The demo data again, without faults: the member has no orders (the ids stay the same).
  void freshData() { ASSERT_EQ(sandbox().postRaw("/__sandbox/reset", "", "application/json").status, 200); }
  // The demo data again, and the first flash sale on sale now as `offer`; false when none is.
  bool freshOffer() {
    freshData();
    offer = onSale("824");
    return offer != nullptr;
  }

  // The member's orders before the first request, as the payment session reads them.
  std::vector<std::string> earlierOrders() {
    std::optional<std::optional<std::vector<std::string>>> read;
    readEarlierOrders(kTag, [&](std::optional<std::vector<std::string>> ids) { read = std::move(ids); });
    EXPECT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_TRUE(read && *read) << "the earlier orders were not read";
    return read && *read ? **read : std::vector<std::string>{};
  }

  std::optional<LookUpResult> lookUpResult(LookUpQuery query) {
    std::optional<LookUpResult> result;
    lookUpOrder(kTag, std::move(query), [&](LookUpResult r) { result = std::move(r); });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result;
  }
  const char* lookUp(const std::vector<std::string>& earlier, const OrderRecord& wanted) {
    auto result = lookUpResult({earlier, {}, wanted});
    return result ? outcomeName(result->outcome) : "no outcome";
  }

  // An order the server made for the member, as this phone's lost request or the other phone would make
  // it: its id.
  std::string made(const std::string& path, base::Fields fields) {
    fields["member_id"] = memberId();
    fields["pay_type"] = "3";
    auto r = server("/app/" + path, std::move(fields));
    EXPECT_EQ(r.statusText(), "y") << path << ": " << r.body;
    return base::formText(r.json["order_id"]).value_or("");
  }
  // A flash order of one piece of `offer`, to the default address unless another is named.
  std::string flashOrdered(const std::string& note, std::string addressId = "") {
    if (addressId.empty()) addressId = defaultAddressId();
    return made("order/neworder", {{"number", "1"},
                                   {"pick_up_status", "2"},
                                   {"productid", *offer->_id},
                                   {"note", note},
                                   {"addressid", addressId}});
  }

  // The next answer of `path` is the sandbox's own, changed by `change`.
  void nextAnswerChanged(const std::string& path, const base::Fields& fields, const std::function<void(json&)>& change) {
    json reply = server(path, fields).json;
    change(reply);
    sandbox().setFault({{"path", path}, {"kind", "reply"}, {"reply", reply}, {"count", 1}});
  }
  void detailChanged(const std::string& id, const std::function<void(json&)>& change) {
    nextAnswerChanged("/app/order/order_detail",
                      {{"memberid", memberId()}, {"order_id", id}, {"offset", "0"}, {"limit", "20"}}, change);
  }
  void listChanged(const std::function<void(json&)>& change) {
    nextAnswerChanged("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}, change);
  }

  // Cinema tickets for two at the first cinema, with `note`.
  Confirmation tickets(const std::string& note) {
    auto cinema = server("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}}).json["shop"][0];
    auto item = std::make_shared<model::OrderYuyueMoviePost>();
    item->member_id = memberId();
    item->number = 2;
    item->product_id = base::formText(cinema["id"]);
    item->note = note;
    return cinemaConfirmation(item, memberContact(), base::amountTimes(base::amountCentsOf(cinema["price"]), 2));
  }
  std::string ticketsOrdered(const Confirmation& c) {
    return made("order/moves_order",
                {{"number", "2"}, {"product_id", c.request.tickets->product_id.value_or("")}, {"note", c.record.note}});
  }
  std::string takeawayOrdered(const Confirmation& c) {
    return made("order/cate_order", {{"note", c.record.note},
                                     {"money", base::centsText(*c.record.total)},
                                     {"addressid", c.request.addressId.value_or("")}});
  }

  std::shared_ptr<model::GoodsThumb> offer;
};

// A later page not answered "y" whole never ends the list: after 20 orders of the member's other phone,
// the order the lost reply made is on the page a busy server answers "n". Whether the member had an
// earlier order (a flash sale and a takeaway) or none at all. Only an order found before that page
// stands: ours made after the other phone's 20.
TEST_F(LookUpTest, ALaterPageNotReadWholeNeverEndsTheList) {
  struct Case {
    const char* name;
    size_t earlier;
    bool takeaway;
    bool oursLast;  // made after the other phone's orders, on the first page
    const char* outcome;
  };
  const Case cases[] = {
      {"a flash sale, one earlier order", 1, false, false, "unread"},
      {"a takeaway, one earlier order", 1, true, false, "unread"},
      {"a flash sale, no earlier order", 0, false, false, "unread"},
      {"a flash sale, no earlier order, ours on the first page", 0, false, true, "found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(freshOffer());
    otherPhoneTakeaways(c.earlier);
    auto earlier = earlierOrders();
    ASSERT_EQ(earlier.size(), c.earlier);
    // The order the lost reply made and the other phone's: takeaways, or cinema tickets of another
    // count where ours is a takeaway.
    Confirmation ours = oneOf(offer);
    if (c.takeaway) {
      ours = takeawayConfirmation("文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n", 2600, defaultAddress());
      takeawayOrdered(ours);
      Confirmation others = tickets("该用户未填写备注");
      for (int i = 0; i < 20; ++i) ticketsOrdered(others);
    } else {
      if (!c.oursLast) flashOrdered("");
      otherPhoneTakeaways(20, 1);
      if (c.oursLast) flashOrdered("");
    }
    sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "status_n"}, {"skip", 1}, {"count", 1}});
    EXPECT_STREQ(lookUp(earlier, ours.record), c.outcome);
  }
}

// A look-up that sees no new order rules it out only on evidence that the list runs newest first. A full
// first page of earlier orders looks the same before and after an order in a list oldest first: only
// order times in the known shape that fall tell. Fewer than a page, a new order would be on it either way.
TEST_F(LookUpTest, NothingNewRulesOutOnlyOnAListShownNewestFirst) {
  auto at = [](int hour) { return (hour < 10 ? "2026-12-14 0" : "2026-12-14 ") + std::to_string(hour) + ":00:00"; };
  struct Case {
    const char* name;
    size_t earlier;
    std::function<json(size_t index)> time;  // of the index-th order of the page, null for none
    const char* outcome;
  };
  const Case cases[] = {
      {"a full page, times absent", 20, [](size_t) { return json(); }, "unread"},
      {"a full page, times in another shape", 20, [](size_t i) { return "2026/12/14 " + std::to_string(20 - i) + ":00"; },
       "unread"},
      {"a full page, times equal at day precision", 20, [](size_t) { return "2026-12-14 00:00:00"; }, "unread"},
      {"a full page, times rising", 20, [&](size_t i) { return at(int(i) + 1); }, "unread"},
      {"a full page, times falling", 20, [&](size_t i) { return at(20 - int(i)); }, "ruled out"},
      {"fewer than a page, times absent", 3, [](size_t) { return json(); }, "ruled out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(freshOffer());
    otherPhoneTakeaways(c.earlier);
    auto earlier = earlierOrders();
    ASSERT_EQ(earlier.size(), c.earlier);
    listChanged([&](json& list) {
      for (size_t i = 0; i < list["orders"].size(); ++i) {
        json time = c.time(i);
        if (time.is_null()) {
          list["orders"][i].erase("ordertime");
        } else {
          list["orders"][i]["ordertime"] = time;
        }
      }
    });
    EXPECT_STREQ(lookUp(earlier, oneOf(offer).record), c.outcome);
  }
}

// The order the lost reply made, its detail told by a server in its own way: our note as it may store it
// (emoji dropped, trimmed, escaped, cut) at another total (a fee), our mobile with its country code or
// spaces, a contact without a mobile, a detail without a note. None of it is evidence of another
// purchase: the look-up cannot tell.
TEST_F(LookUpTest, OnlyWhatTheServerTellsIsCompared) {
  const std::string dishes = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n备注：少辣😀";
  auto dropEmoji = [](json& d) {
    std::string note = d["note"];
    d["note"] = note.replace(note.find("😀"), std::string("😀").size(), "");
  };
  auto withFee = [](json& d) { d["total_price"] = d["total_price"].get<double>() + 5; };
  // The note as the server stored it, with a fee.
  auto storedAs = [&withFee](std::string note) {
    return [&withFee, note](json& d) {
      d["note"] = note;
      withFee(d);
    };
  };
  struct Case {
    const char* name;
    bool takeaway;
    const char* note;
    std::function<void(json&)> change;
  };
  const Case cases[] = {
      {"cinema tickets, the note without its emoji, a fee", false, "两张连座😀",
       [&](json& d) {
         dropEmoji(d);
         withFee(d);
       }},
      {"a takeaway, the note without its emoji, a fee", true, "",
       [&](json& d) {
         dropEmoji(d);
         withFee(d);
       }},
      {"the note trimmed, a fee", false, " 两张连座 ", storedAs("两张连座")},
      {"the note escaped, a fee", false, "\"连座\"&靠窗", storedAs("&quot;连座&quot;&amp;靠窗")},
      {"the note cut to 10 characters, a fee", false, "请给我们两张连座的票，最好在中间靠过道", storedAs("请给我们两张连座的票")},
      {"the note's quotes escaped, a fee", false, "it's \"连座\"", storedAs("it\\'s \\\"连座\\\"")},
      {"the mobile with its country code", true, "", [](json& d) { d["dispatching"]["mobile"] = "+86 13700137000"; }},
      {"the mobile with spaces", true, "", [](json& d) { d["dispatching"]["mobile"] = "137 0013 7000"; }},
      {"no mobile", true, "", [](json& d) { d["dispatching"].erase("mobile"); }},
      {"a null mobile", true, "", [](json& d) { d["dispatching"]["mobile"] = nullptr; }},
      {"an empty mobile", true, "", [](json& d) { d["dispatching"]["mobile"] = ""; }},
      {"no note, a fee", false, "两张连座",
       [&](json& d) {
         d.erase("note");
         withFee(d);
       }},
      {"a null note, a fee", false, "两张连座",
       [&](json& d) {
         d["note"] = nullptr;
         withFee(d);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshData();
    auto earlier = earlierOrders();
    Confirmation ours = c.takeaway ? takeawayConfirmation(dishes, 2600, defaultAddress()) : tickets(c.note);
    detailChanged(c.takeaway ? takeawayOrdered(ours) : ticketsOrdered(ours), c.change);
    EXPECT_STREQ(lookUp(earlier, ours.record), "unread");
  }
}

// The same goods in another colour or size, made by the member's other phone while this one's request
// made nothing, is another purchase: the order is ruled out and made. A value that is a beginning of
// ours, or ours of it (a note cut in it), or the mark missing leaves it unknown. Two orders that both are
// ours cannot be told apart.
TEST_F(LookUpTest, AnotherColourOrSizeIsAnotherPurchase) {
  struct Case {
    const char* name;
    std::string colour, size;        // ours
    std::vector<std::string> named;  // what the notes of the orders made since name after the goods
    const char* outcome;
  };
  const Case cases[] = {
      {"our colour", "新款", "", {"颜色:新款 "}, "found"},
      {"经典款 where we asked 新款", "新款", "", {"颜色:经典款 "}, "ruled out"},
      {"another size", "红", "XL", {"颜色:红 尺寸:L "}, "ruled out"},
      {"the note cut in the colour: 新 where we asked 新款", "新款", "", {"颜色:新"}, "unread"},
      {"红色 where we asked 红", "红", "", {"颜色:红色 "}, "unread"},
      {"no colour named", "新款", "", {""}, "unread"},
      {"two orders of ours", "新款", "", {"颜色:新款 ", "颜色:新款 "}, "unread"},
  };
  const std::string goods = "四件套床品 数量:1 ", typed = "    ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(freshOffer());
    auto earlier = earlierOrders();
    Confirmation ours = oneOf(offer);
    ours.record.lines[0].colour = c.colour;
    ours.record.lines[0].size = c.size;
    ours.record.note = goods + kColourMark + c.colour + " " + (c.size.empty() ? "" : kSizeMark + c.size + " ") + typed;
    for (const auto& named : c.named) flashOrdered(goods + named + typed);
    EXPECT_STREQ(lookUp(earlier, ours.record), c.outcome);
  }
}

// The member's other phone ordered the same goods in the same count to another delivery contact with a
// note of its own, while this phone's request made nothing: to another consignee and address at the
// member's own mobile the order may be this one as a server worded it (the look-up cannot tell); to a
// mobile of other digits it is another purchase, and ruled out.
TEST_F(LookUpTest, AnotherDeliveryContactIsAnotherPurchaseOnlyByItsMobile) {
  struct Case {
    const char* name;
    const char* mobile;  // of the other phone's address
    const char* outcome;
  };
  const Case cases[] = {
      {"another consignee and address, the member's mobile", "13700137000", "unread"},
      {"another consignee, address and mobile", "13700137001", "ruled out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(freshOffer());
    auto earlier = earlierOrders();
    auto added = server("/app/address/add_address", {{"member_id", memberId()},
                                                     {"name", "王小禾"},
                                                     {"mobile", c.mobile},
                                                     {"address", "青禾区文昌街12号科创园B座5楼"},
                                                     {"default", "0"}});
    ASSERT_EQ(added.statusText(), "y") << added.body;
    flashOrdered("另一台手机：送公司前台", base::formText(added.json["address"]["id"]).value_or(""));
    EXPECT_STREQ(lookUp(earlier, oneOf(offer).record), c.outcome);
  }
}

// A changed form whose new request lost its answer: the session's own order, made for what the form
// confirmed before, is new since the earlier orders too, and never judged; the look-up finds the order
// the new request made.
TEST_F(LookUpTest, AChangedFormsLostRequestFindsItsOwnNewOrderNotTheEarlierOne) {
  ASSERT_TRUE(freshOffer());
  auto earlier = earlierOrders();
  std::string first = flashOrdered("");
  Confirmation changed = oneOf(offer);
  changed.record.note = "四件套床品 数量:1     周末送";
  std::string second = flashOrdered(changed.record.note);
  auto result = lookUpResult({earlier, {first}, changed.record});
  ASSERT_TRUE(result);
  EXPECT_STREQ(outcomeName(result->outcome), "found");
  ASSERT_TRUE(result->order);
  EXPECT_EQ(result->order->id, second);
}

// The list read before the first request answered "y" without its list: the member's orders before are
// unknown, never none. The order request goes all the same and its answer (an HTTP 502: nothing made)
// is lost; the member's earlier purchase of the same goods, paid, is never taken for this one: the next
// tap makes and pays nothing and says the order may exist.
TEST_F(LookUpTest, AnEarlierOrdersReplyWithoutItsListLeavesThemUnknown) {
  const json noList[] = {{{"status", "y"}, {"info", "暂无订单"}}, {{"status", "y"}, {"orders", nullptr}}};
  for (const json& reply : noList) {
    sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "reply"}, {"reply", reply}, {"count", 1}});
    std::optional<std::optional<std::vector<std::string>>> read;
    readEarlierOrders(kTag, [&](std::optional<std::vector<std::string>> ids) { read = std::move(ids); });
    ASSERT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_EQ(*read, std::nullopt) << reply.dump();
  }

  offer = onSale("824");
  ASSERT_TRUE(offer);
  Confirmation ours = oneOf(offer);
  std::string before = flashOrdered("");
  ASSERT_EQ(sandbox().postRaw("/__sandbox/pay", json{{"order_id", before}}.dump(), "application/json").status, 200);
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(ours);
  showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, payScreenFor(session));
  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "reply"}, {"reply", noList[0]}, {"count", 1}});
  sandbox().setFault({{"path", "/app/order/neworder"}, {"kind", "http_no_body"}, {"count", 1}});
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_TRUE(driver().tapText("支付宝支付")) << driver().lastFailure();
    ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << tap << ": " << driver().hudStatus().value_or("");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
  }
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/neworder"), 2u);  // the purchase before, and this one
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(requestsTo("pay/alipay"), 0u);
}

// The earlier orders are read before the first request; a payment screen the member left meanwhile
// sends no order request and shows nothing.
TEST_F(LookUpTest, APaymentScreenLeftWhileTheEarlierOrdersAreReadSendsNothing) {
  offer = onSale("824");
  ASSERT_TRUE(offer);
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(oneOf(offer));
  {
    auto pay = payScreenFor(session);
    showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, pay);
  }
  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("支付宝支付")) << driver().lastFailure();
  ASSERT_TRUE(waitForSent("order/orders", 1));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(0.1);
  ASSERT_TRUE(sandbox().releaseHeld("/app/order/orders"));
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_EQ(requestsTo("order/neworder"), 0u);
  EXPECT_TRUE(session->requests().empty()) << "nothing was sent";
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
}

}  // namespace
}  // namespace shop
