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

  // The member's orders before the first request, as the payment session reads them.
  std::vector<std::string> earlierOrders() {
    std::optional<std::optional<std::vector<std::string>>> read;
    readEarlierOrders(kTag, [&](std::optional<std::vector<std::string>> ids) { read = std::move(ids); });
    EXPECT_TRUE(waitFor([&] { return read.has_value(); }));
    EXPECT_TRUE(read && *read) << "the earlier orders were not read";
    return read && *read ? **read : std::vector<std::string>{};
  }

  const char* lookUp(const std::vector<std::string>& earlier, const OrderRecord& wanted) {
    std::optional<LookUpResult> result;
    lookUpOrder(kTag, {earlier, {}, wanted}, [&](LookUpResult r) { result = std::move(r); });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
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
  std::string flashOrdered(const std::string& note) {
    return made("order/neworder", {{"number", "1"}, {"pick_up_status", "2"}, {"productid", *offer->_id}, {"note", note}});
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

// While the member had earlier orders and none has been met, a later page answered "n" is no end: after
// 20 orders of the member's other phone, the order the lost reply made is on that page. A flash sale and a
// takeaway alike.
TEST_F(LookUpTest, ABusyLaterPageIsNoEndWhileTheEarlierOrdersAreUnmet) {
  for (bool takeaway : {false, true}) {
    SCOPED_TRACE(takeaway ? "takeaway" : "flash sale");
    freshData();
    offer = onSale("824");
    ASSERT_TRUE(offer);
    otherPhoneTakeaways(1);
    auto earlier = earlierOrders();
    ASSERT_EQ(earlier.size(), 1u);
    // The order the lost reply made, then the other phone's: takeaways, or cinema tickets of another
    // count where ours is a takeaway.
    Confirmation ours = oneOf(offer);
    if (takeaway) {
      ours = takeawayConfirmation("文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n", 2600, defaultAddress());
      takeawayOrdered(ours);
      Confirmation others = tickets("该用户未填写备注");
      for (int i = 0; i < 20; ++i) ticketsOrdered(others);
    } else {
      flashOrdered("");
      otherPhoneTakeaways(20, 1);
    }
    sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "status_n"}, {"skip", 1}, {"count", 1}});
    EXPECT_STREQ(lookUp(earlier, ours.record), "unread");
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
    freshData();
    offer = onSale("824");
    ASSERT_TRUE(offer);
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
// (emoji dropped, trimmed, escaped) at another total (a fee), a contact without a mobile, a detail
// without a note. None of it is evidence of another purchase: the look-up cannot tell.
TEST_F(LookUpTest, OnlyWhatTheServerTellsIsCompared) {
  const std::string dishes = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n备注：少辣😀";
  auto dropEmoji = [](json& d) {
    std::string note = d["note"];
    d["note"] = note.replace(note.find("😀"), std::string("😀").size(), "");
  };
  auto withFee = [](json& d) { d["total_price"] = d["total_price"].get<double>() + 5; };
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
      {"the note trimmed, a fee", false, " 两张连座 ",
       [&](json& d) {
         d["note"] = "两张连座";
         withFee(d);
       }},
      {"the note escaped, a fee", false, "\"连座\"&靠窗",
       [&](json& d) {
         d["note"] = "&quot;连座&quot;&amp;靠窗";
         withFee(d);
       }},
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
// made nothing, is another purchase: the order is ruled out and made. The mark missing leaves it
// unknown; a value is matched whole. Two orders that both are ours cannot be told apart.
TEST_F(LookUpTest, AnotherColourOrSizeIsAnotherPurchase) {
  struct Case {
    const char* name;
    std::string colour, size;              // ours
    std::vector<std::string> notes;        // of the orders made since
    const char* outcome;
  };
  const Case cases[] = {
      {"our colour", "新款", "", {"四件套床品 数量:1 颜色:新款     "}, "found"},
      {"经典款 where we asked 新款", "新款", "", {"四件套床品 数量:1 颜色:经典款     "}, "ruled out"},
      {"红色 where we asked 红", "红", "", {"四件套床品 数量:1 颜色:红色     "}, "ruled out"},
      {"another size", "红", "XL", {"四件套床品 数量:1 颜色:红 尺寸:L     "}, "ruled out"},
      {"no colour named", "新款", "", {"四件套床品 数量:1      "}, "unread"},
      {"two orders of ours", "新款", "", {"四件套床品 数量:1 颜色:新款     ", "四件套床品 数量:1 颜色:新款     "}, "unread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshData();
    offer = onSale("824");
    ASSERT_TRUE(offer);
    auto earlier = earlierOrders();
    Confirmation ours = oneOf(offer);
    ours.record.lines[0].colour = c.colour;
    ours.record.lines[0].size = c.size;
    for (const auto& note : c.notes) flashOrdered(note);
    EXPECT_STREQ(lookUp(earlier, ours.record), c.outcome);
  }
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
  EXPECT_EQ(session->state(), OrderPaySession::State::NothingSent);
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
}

}  // namespace
}  // namespace shop
