// The payment session's decisions: what a tap does after each run of happenings, for the form a screen
// shows; what follows an answer; which order a confirmation's is when the form changed; who is told once
// an order exists; and the registrations of a table or a booking.

#include "shop/order_pay_session.h"

#include <gtest/gtest.h>

#include "base/notification_center.h"

namespace shop {
namespace {

using Event = OrderPaySession::Event;
using Happening = OrderPaySession::Happening;
using Step = OrderPaySession::Step;
using Registering = OrderPaySession::Registering;

const OrderContact kContact{"青禾居民", "13700137000", "青禾路1号"};

// A confirmation of one goods on `road`, with the note typed on its form; a cart's of cart line 5, which
// its order's detail tells with the note and the delivery contact.
Confirmation confirmationOf(OrderRoad road, const std::string& note, base::Cents total = 12190) {
  Confirmation c;
  c.record = {.road = road, .lines = {{"48", 1}}, .total = total};
  c.chosen = {{"note", note}, {"addressid", "3"}};
  if (road == OrderRoad::Goods || road == OrderRoad::Points) {
    c.request.cart = std::make_shared<model::OrderSubmit>();
    c.request.cart->cart_ids = "5";
    c.record.note = note;
    c.record.contact = kContact;
  }
  if (road == OrderRoad::Points) c.points = 30000;
  return c;
}
const Confirmation kFirst = confirmationOf(OrderRoad::Flash, "快点");
const Confirmation kChanged = confirmationOf(OrderRoad::Flash, "少辣");

Happening confirmed(const Confirmation& c) { return {.event = Event::Confirm, .confirmation = c}; }
Happening made(const std::string& id) { return {.event = Event::Made, .orderId = id}; }
// An order's detail as the server tells it: our goods, at `total`, paid or not.
ReadOrder detail(std::optional<base::Cents> total = 12190, PayStatus status = PayStatus::Unpaid,
                 std::vector<ReadLine> lines = {{"48", 1}}) {
  return {.lines = std::move(lines), .note = "快点", .total = total, .status = status, .contact = kContact, .points = 30000};
}
// The same, as a server that stores the note trimmed and leaves the delivery contact out tells it.
ReadOrder trimmed() {
  ReadOrder order = detail();
  order.note = "快";
  order.contact.reset();
  return order;
}
Happening found(const std::string& id, PayStatus status = PayStatus::Unpaid, base::Cents total = 12190) {
  return {.event = Event::Found, .orderId = id, .read = detail(total, status)};
}
Happening reading(const std::string& id) { return {.event = Event::Reading, .orderId = id}; }
Happening read(const std::string& id, std::optional<ReadOrder> order = detail()) {
  return {.event = Event::Read, .orderId = id, .read = std::move(order)};
}
// A read answered with the server's "n": no whole detail, the server's own text.
Happening notWhole(const std::string& id) {
  return {.event = Event::Read, .orderId = id, .said = "服务器繁忙", .answered = true};
}
Happening priced(const std::string& id, base::Cents total) {
  return {.event = Event::Priced, .orderId = id, .total = total};
}
Happening handOff(const std::string& id) { return {.event = Event::HandOff, .orderId = id}; }
Happening servicePaid(const std::string& id) { return {.event = Event::ServicePaid, .orderId = id}; }
Happening cancelled(const std::string& id) { return {.event = Event::ServiceCancelled, .orderId = id}; }
const Happening kSend{Event::Send}, kEarlierRead{Event::EarlierRead}, kNoAnswer{Event::NoAnswer},
    kLookUp{Event::LookUp}, kRefused{Event::Refused};
// The earlier orders read: these ids (a page of them when `full`).
Happening earlierRead(std::vector<std::string> ids, bool full = false) {
  for (int i = 0; full && ids.size() < size_t(kOrderPage); ++i) ids.push_back("9" + std::to_string(i));
  return {.event = Event::EarlierRead, .earlier = std::move(ids)};
}
Happening madeNew(const std::string& id, std::optional<bool> newSince) {
  return {.event = Event::Made, .orderId = id, .newSince = newSince};
}

// A session that confirmed `first` and met `happenings` in order, each expected.
std::shared_ptr<OrderPaySession> after(const Confirmation& first, const std::vector<Happening>& happenings) {
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(first);
  for (const auto& happening : happenings)
    EXPECT_TRUE(session->on(happening)) << nameOf(happening.event);
  return session;
}

std::vector<Happening> with(std::vector<Happening> list, std::initializer_list<Happening> more) {
  list.insert(list.end(), more);
  return list;
}

// What a tap does after each run of happenings, for a screen showing the confirmation the session now
// confirms, and the order it would pay.
TEST(OrderPaySession, WhatATapDoesFollowsWhatHappened) {
  const Confirmation cart = confirmationOf(OrderRoad::Goods, "快点");
  const Confirmation cartChanged = confirmationOf(OrderRoad::Goods, "少辣");
  const Confirmation points = confirmationOf(OrderRoad::Points, "快点", 0);
  const Confirmation pointsChanged = confirmationOf(OrderRoad::Points, "少辣", 0);
  struct Case {
    const char* name;
    Confirmation first;
    std::vector<Happening> happenings;
    Step step;
    std::optional<std::string> order{};  // the order of what the member now confirms
    int method = kPayTypeWeixin;
  };
  const std::vector<Happening> made41 = {kSend, kEarlierRead, made("41")};
  const std::vector<Happening> madeAndPriced = with(made41, {priced("41", 12190)});
  const std::vector<Happening> handedOff = with(madeAndPriced, {handOff("41")});
  const std::vector<Happening> lost = {kSend, kEarlierRead, kNoAnswer};
  // A made and handed to WeChat, read unpaid once B was confirmed; B made and handed to WeChat.
  const std::vector<Happening> bothHandedOff =
      with(handedOff, {confirmed(kChanged), reading("41"), read("41"), kSend, kEarlierRead, made("42"),
                       priced("42", 12190), handOff("42")});
  const Case cases[] = {
      {"nothing sent", kFirst, {}, Step::Make},
      {"reading the earlier orders", kFirst, {kSend}, Step::Wait},
      {"request out", kFirst, {kSend, kEarlierRead}, Step::Wait},
      {"refused", kFirst, {kSend, kEarlierRead, kRefused}, Step::Make},
      {"left before it went", kFirst, {kSend, {Event::NotSent}}, Step::Make},
      // A made order's own total is the server's: unread, WeChat reads it before anything is handed on;
      // Alipay's answer to paying it by its id tells it.
      {"made", kFirst, made41, Step::Read, "41"},
      {"made, Alipay", kFirst, made41, Step::Pay, "41", kPayTypeAlipay},
      {"made, its detail being read", kFirst, with(made41, {reading("41")}), Step::Wait, "41"},
      {"made, its detail read", kFirst, with(made41, {reading("41"), read("41")}), Step::Pay, "41"},
      {"made, its detail unread", kFirst, with(made41, {reading("41"), read("41", std::nullopt)}), Step::Read, "41"},
      {"made, its detail without a total", kFirst, with(made41, {reading("41"), read("41", detail(std::nullopt))}),
       Step::SayAmountUnknown, "41"},
      {"made, its detail without a total, Alipay", kFirst,
       with(made41, {reading("41"), read("41", detail(std::nullopt))}), Step::Pay, "41", kPayTypeAlipay},
      {"made at the amount shown", kFirst, madeAndPriced, Step::Pay, "41"},
      {"made at another amount", kFirst, with(made41, {priced("41", 13190)}), Step::SayOwnAmount, "41"},
      // Handed to a service whose result does not come back: its status is read before anything else.
      {"handed off", kFirst, handedOff, Step::Check, "41"},
      {"handed off, read unpaid", kFirst, with(handedOff, {reading("41"), read("41")}), Step::Pay, "41"},
      {"handed off, read paid", kFirst, with(handedOff, {reading("41"), read("41", detail(12190, PayStatus::Paid))}),
       Step::SayPaid, "41"},
      {"handed off, unread", kFirst, with(handedOff, {reading("41"), read("41", std::nullopt)}), Step::Check, "41"},
      {"handed off and cancelled", kFirst, with(handedOff, {cancelled("41")}), Step::Pay, "41"},
      {"paid through a service", kFirst, with(handedOff, {servicePaid("41")}), Step::SayPaid, "41"},
      {"no answer", kFirst, lost, Step::LookUp},
      {"looking up", kFirst, with(lost, {kLookUp}), Step::Wait},
      {"looked up, unread", kFirst, with(lost, {kLookUp, {Event::Unread}}), Step::LookUp},
      {"looked up, ruled out", kFirst, with(lost, {kLookUp, {Event::RuledOut}}), Step::Make},
      {"found unpaid", kFirst, with(lost, {kLookUp, found("77")}), Step::Pay, "77"},
      {"found paid", kFirst, with(lost, {kLookUp, found("77", PayStatus::Paid)}), Step::SayPaid, "77"},
      {"found, a status that says neither", kFirst, with(lost, {kLookUp, found("77", PayStatus::Unknown)}),
       Step::SayPaymentUntold, "77"},
      {"a points order made", points, made41, Step::Read, "41"},
      {"a points order made and read", points, with(made41, {reading("41"), read("41")}), Step::SayMade, "41"},
      {"a points order made, its detail unread", points, with(made41, {reading("41"), read("41", std::nullopt)}),
       Step::SayMade, "41"},
      {"a points order made, its detail not whole", points, with(made41, {reading("41"), notWhole("41")}),
       Step::SayMade, "41"},
      {"a points order found", points, with(lost, {kLookUp, found("77", PayStatus::Paid, 0)}), Step::SayMade, "77"},
      // A server that leads repeats back may name an order made elsewhere: it is judged whole first.
      {"cart lines made", cart, made41, Step::Read, "41"},
      {"cart lines made, the same", cart, with(made41, {reading("41"), read("41")}), Step::Pay, "41"},
      {"cart lines made, another's", cart, with(made41, {reading("41"), read("41", detail(12190, PayStatus::Unpaid, {{"48", 2}}))}),
       Step::SayMadeElsewhere, "41"},
      // Whose an order is, is known by where it came from wherever the earlier orders were read: an id
      // none of them has was made by this request, whatever its detail's free text says; one of them is
      // never paid here.
      {"cart lines made, new since the earlier orders", cart, {kSend, earlierRead({"30", "31"}), made("41")},
       Step::Read, "41"},
      {"cart lines made, new, its note trimmed", cart,
       {kSend, earlierRead({"30", "31"}), made("41"), reading("41"), read("41", trimmed())}, Step::Pay, "41"},
      {"cart lines made, new, Alipay", cart, {kSend, earlierRead({"30"}), made("41")}, Step::Pay, "41", kPayTypeAlipay},
      {"cart lines led to an earlier order", cart, {kSend, earlierRead({"30", "41"}), made("41")},
       Step::SayOrderedBefore, "41", kPayTypeAlipay},
      {"cart lines led to an earlier order, its detail the same", cart,
       {kSend, earlierRead({"41"}), made("41"), reading("41"), read("41")}, Step::SayOrderedBefore, "41"},
      // Under a full page of earlier orders the list read again tells; where it cannot, the judge.
      {"a full page, the order listed since", cart, {kSend, earlierRead({}, true), madeNew("41", true)}, Step::Pay,
       "41", kPayTypeAlipay},
      {"a full page, the order not listed since", cart, {kSend, earlierRead({}, true), madeNew("41", false)},
       Step::SayOrderedBefore, "41"},
      {"a full page, the list unread", cart, {kSend, earlierRead({}, true), madeNew("41", std::nullopt)}, Step::Read,
       "41", kPayTypeAlipay},
      {"a makes-new road, earlier orders unread", kFirst, {kSend, kEarlierRead, made("41")}, Step::Pay, "41",
       kPayTypeAlipay},

      // The form changed after its order was made: that order is the first confirmation's, known without
      // a look-up. A road whose every request makes a new order makes one for what is shown...
      {"made, then changed", kFirst, with(madeAndPriced, {confirmed(kChanged)}), Step::Make},
      // ...once an order handed on is known unpaid; paid, or unknown, nothing more is made.
      {"handed off, then changed", kFirst, with(handedOff, {confirmed(kChanged)}), Step::Check},
      {"handed off, changed, read unpaid", kFirst, with(handedOff, {confirmed(kChanged), reading("41"), read("41")}),
       Step::Make},
      {"handed off, changed, read paid", kFirst,
       with(handedOff, {confirmed(kChanged), reading("41"), read("41", detail(12190, PayStatus::Paid))}),
       Step::SayFirstPaid},
      {"handed off, changed, a status that says neither", kFirst,
       with(handedOff, {confirmed(kChanged), reading("41"), read("41", detail(12190, PayStatus::Unknown))}),
       Step::SayPaymentUntold},
      {"paid, then changed", kFirst, with(handedOff, {servicePaid("41"), confirmed(kChanged)}), Step::SayFirstPaid},
      {"found, then changed", kFirst, with(lost, {kLookUp, found("77"), confirmed(kChanged)}), Step::Make},
      {"found paid, then changed", kFirst, with(lost, {kLookUp, found("77", PayStatus::Paid), confirmed(kChanged)}),
       Step::SayFirstPaid},
      {"changed and made anew", kFirst,
       with(madeAndPriced, {confirmed(kChanged), kSend, kEarlierRead, made("42"), priced("42", 12190)}), Step::Pay, "42"},
      {"changed back", kFirst, with(madeAndPriced, {confirmed(kChanged), confirmed(kFirst)}), Step::Pay, "41"},
      // A server that makes a new order for each request cannot name an earlier one: unknown.
      {"changed, an earlier order named", kFirst, with(madeAndPriced, {confirmed(kChanged), kSend, kEarlierRead, made("41")}),
       Step::LookUp},
      // Cart lines lead back to their order: what they would meet is known before anything goes.
      {"cart lines changed", cart, with(made41, {reading("41"), read("41"), confirmed(cartChanged)}), Step::SayMadeAsFirst},
      {"cart lines changed, then back", cart, with(made41, {reading("41"), read("41"), confirmed(cartChanged), confirmed(cart)}),
       Step::Pay, "41"},
      {"another's cart order, then changed", cart,
       with(made41, {reading("41"), read("41", detail(12190, PayStatus::Unpaid, {{"48", 2}})), confirmed(cartChanged)}),
       Step::SayMadeElsewhere},
      {"cart lines changed before their order was judged", cart, with(made41, {confirmed(cartChanged)}), Step::Read},
      // Points lines are refused once ordered: the points order stands as first confirmed.
      {"points made, then changed", points, with(made41, {reading("41"), read("41"), confirmed(pointsChanged)}),
       Step::SayMadeAsFirst},
      {"points found, then changed", points,
       with(lost, {kLookUp, found("77", PayStatus::Paid, 0), confirmed(pointsChanged)}), Step::SayMadeAsFirst},
      // A lost request is looked for as what it was sent for before anything is made for the new form.
      {"lost, then changed", kFirst, with(lost, {confirmed(kChanged)}), Step::LookUp},
      {"lost, changed, its order found", kFirst, with(lost, {confirmed(kChanged), kLookUp, found("77")}), Step::Make},
      {"lost, changed, ruled out", kFirst, with(lost, {confirmed(kChanged), kLookUp, {Event::RuledOut}}), Step::Make},
      {"lost, changed, found, changed back", kFirst,
       with(lost, {confirmed(kChanged), kLookUp, found("77"), confirmed(kFirst)}), Step::Pay, "77"},

      // An answer changes the facts of what it was sent for, never the step of the form shown now.
      {"changed while the request was out, made", kFirst, {kSend, kEarlierRead, confirmed(kChanged), made("41")},
       Step::Make},
      {"changed while the request was out, made, back", kFirst,
       {kSend, kEarlierRead, confirmed(kChanged), made("41"), confirmed(kFirst)}, Step::Read, "41"},
      {"changed while the request was out, refused", kFirst, {kSend, kEarlierRead, confirmed(kChanged), kRefused},
       Step::Make},
      {"changed while the request was out, lost", kFirst, {kSend, kEarlierRead, confirmed(kChanged), kNoAnswer},
       Step::LookUp},
      {"changed while looking up, found, back", kFirst, with(lost, {kLookUp, confirmed(kChanged), found("77"), confirmed(kFirst)}),
       Step::Pay, "77"},
      {"changed while looking up, ruled out", kFirst, with(lost, {kLookUp, confirmed(kChanged), {Event::RuledOut}}),
       Step::Make},
      {"changed while looking up, unread", kFirst, with(lost, {kLookUp, confirmed(kChanged), {Event::Unread}}),
       Step::LookUp},
      {"changed while its detail was read, back", kFirst, with(made41, {reading("41"), confirmed(kChanged), read("41"), confirmed(kFirst)}),
       Step::Pay, "41"},
      // The changed form's request refused after the member went back: the first form's order is paid.
      {"changed, refused, back", kFirst,
       with(handedOff, {confirmed(kChanged), reading("41"), read("41"), kSend, kEarlierRead, confirmed(kFirst), kRefused}),
       Step::Pay, "41"},
      // One confirmation is one purchase: once an order of the session is paid, or may be, no form pays
      // or makes anything more, a form whose own order is unpaid included.
      {"A handed off, B handed off, back to A", kFirst,
       with(bothHandedOff, {confirmed(kFirst)}), Step::Check, "41"},
      {"A handed off, B paid by WeChat, back to A", kFirst,
       with(bothHandedOff, {confirmed(kFirst), reading("42"), read("42", detail(12190, PayStatus::Paid))}),
       Step::SayFirstPaid, "41"},
      {"A cancelled, B paid by WeChat, back to A", kFirst,
       with(handedOff, {cancelled("41"), confirmed(kChanged), kSend, kEarlierRead, made("42"), priced("42", 12190),
                        handOff("42"), reading("42"), read("42", detail(12190, PayStatus::Paid)), confirmed(kFirst)}),
       Step::SayFirstPaid, "41", kPayTypeAlipay},
      {"B's status says neither, back to A", kFirst,
       with(bothHandedOff, {confirmed(kFirst), reading("42"), read("42", detail(12190, PayStatus::Unknown))}),
       Step::SayPaymentUntold, "41"},
      {"B's status says neither, B shown", kFirst,
       with(bothHandedOff, {reading("42"), read("42", detail(12190, PayStatus::Unknown))}), Step::SayPaymentUntold, "42"},
      {"B paid by Alipay, back to A", kFirst,
       with(handedOff, {cancelled("41"), confirmed(kChanged), kSend, kEarlierRead, made("42"), priced("42", 12190),
                        handOff("42"), servicePaid("42"), confirmed(kFirst)}),
       Step::SayFirstPaid, "41", kPayTypeAlipay},
      {"A paid, A shown", kFirst, with(handedOff, {servicePaid("41")}), Step::SayPaid, "41", kPayTypeAlipay},
      // A late price of an earlier order is that order's, never the one of the form shown.
      {"an earlier order priced late", kFirst, with(made41, {confirmed(kChanged), kSend, kEarlierRead, made("42"), priced("41", 12190)}),
       Step::Read, "42"},
  };
  for (const Case& c : cases) {
    auto session = after(c.first, c.happenings);
    const Confirmation& shown = session->confirmation();
    EXPECT_EQ(session->next(shown, c.method), c.step) << c.name << ": " << nameOf(session->next(shown, c.method));
    const auto* order = session->orderOf(shown);
    EXPECT_EQ(order ? std::optional(order->id) : std::nullopt, c.order) << c.name;
  }
}

// What follows an answer: the next step, unless the answer left the question as it was, which is then
// said, never asked again unasked.
TEST(OrderPaySession, AnAnswerThatTellsNothingNewIsSaid) {
  const std::vector<Happening> handedOff = {kSend, kEarlierRead, made("41"), priced("41", 12190), handOff("41")};
  struct Case {
    const char* name;
    std::vector<Happening> happenings;
    Step taken, step;
    int method = kPayTypeWeixin;
  };
  const Case cases[] = {
      {"made", {kSend, kEarlierRead, made("41")}, Step::Make, Step::Read},
      {"refused", {kSend, kEarlierRead, kRefused}, Step::Make, Step::SayRefused},
      {"no answer", {kSend, kEarlierRead, kNoAnswer}, Step::Make, Step::SayMayExist},
      {"looked up, unread", {kSend, kEarlierRead, kNoAnswer, kLookUp, {Event::Unread}}, Step::LookUp, Step::SayMayExist},
      {"looked up, ruled out", {kSend, kEarlierRead, kNoAnswer, kLookUp, {Event::RuledOut}}, Step::LookUp, Step::Make},
      {"checked, unpaid, changed", with(handedOff, {confirmed(kChanged), reading("41"), read("41")}), Step::Check, Step::Make},
      // A read has three outcomes: read whole, answered but not whole (the order exists, its detail
      // could not be read), no answer (the network failed).
      {"checked, unread", with(handedOff, {reading("41"), read("41", std::nullopt)}), Step::Check, Step::SayMayBePaid},
      {"checked, answered but not whole", with(handedOff, {reading("41"), notWhole("41")}), Step::Check,
       Step::SayUnreadable},
      {"checked, its status worded otherwise", with(handedOff, {reading("41"), read("41", detail(12190, PayStatus::Unknown))}),
       Step::Check, Step::SayPaymentUntold},
      {"read, answered but not whole", {kSend, kEarlierRead, made("41"), reading("41"), notWhole("41")}, Step::Read,
       Step::SayUnreadable},
      {"read, unread", {kSend, kEarlierRead, made("41"), reading("41"), read("41", std::nullopt)}, Step::Read,
       Step::SayReadFailed},
      {"paid by its id", {kSend, kEarlierRead, made("41"), priced("41", 12190)}, Step::Pay, Step::HandOn,
       kPayTypeAlipay},
      {"paid by its id, at another amount", {kSend, kEarlierRead, made("41"), priced("41", 13190)}, Step::Pay,
       Step::SayOwnAmount, kPayTypeAlipay},
  };
  for (const Case& c : cases) {
    auto session = after(kFirst, c.happenings);
    EXPECT_EQ(session->after(c.taken, session->confirmation(), c.method), c.step)
        << c.name << ": " << nameOf(session->after(c.taken, session->confirmation(), c.method));
  }
}

// Every order the session made or found is kept with the confirmation it was made for, and a screen
// that shows an earlier confirmation acts no more.
TEST(OrderPaySession, EachOrderIsKeptWithWhatItWasMadeFor) {
  auto session = after(kFirst, {kSend, kEarlierRead, made("41"), priced("41", 12190), confirmed(kChanged), kSend,
                                kEarlierRead, made("42"), confirmed(kFirst)});
  ASSERT_EQ(session->orders().size(), 2u);
  EXPECT_TRUE(session->orders()[0].madeFor.confirms(kFirst));
  EXPECT_TRUE(session->orders()[1].madeFor.confirms(kChanged));
  EXPECT_EQ(session->next(kChanged, kPayTypeWeixin), Step::Nothing);
  // Back to the first confirmation, its order is paid as it is: nothing is sent again for it.
  EXPECT_EQ(session->next(kFirst, kPayTypeWeixin), Step::Pay);

  // The same confirmation again, in new request objects, changes nothing.
  Confirmation again = kFirst;
  again.request.flash = std::make_shared<model::OrderMiaosPost>();
  session->confirm(again);
  EXPECT_EQ(session->confirmation().request.flash, nullptr);

  // An address edited in place (the same id, another street) is another confirmation: the order made
  // for the street shown before is not paid for the one shown now.
  model::Cart line;
  line.iD = "48";
  line.num = 1;
  model::Address address{.iD = "3", .name = "青禾居民", .address = "青禾路1号", .mobile = "13700137000"};
  auto item = std::make_shared<model::OrderMiaosPost>();
  item->addressid = "3";
  Confirmation before = flashOrderConfirmation(line, item, false, 12190, address);
  address.address = "青禾路2号";
  Confirmation edited = flashOrderConfirmation(line, item, false, 12190, address);
  auto street = after(before, {kSend, kEarlierRead, made("41"), priced("41", 12190), confirmed(edited)});
  EXPECT_EQ(street->next(edited, kPayTypeWeixin), Step::Make);
}

// A happening that finds nothing it can be of is ignored: it changes neither the facts nor what a tap
// does.
TEST(OrderPaySession, AHappeningOfNothingChangesNothing) {
  const std::vector<std::vector<Happening>> runs = {
      {},
      {kSend},
      {kSend, kEarlierRead},
      {kSend, kEarlierRead, made("41")},
      {kSend, kEarlierRead, kRefused},
      {kSend, kEarlierRead, kNoAnswer},
      {kSend, kEarlierRead, kNoAnswer, kLookUp},
      {kSend, kEarlierRead, kNoAnswer, kLookUp, found("77", PayStatus::Paid)},
      {kSend, kEarlierRead, kNoAnswer, kLookUp, {Event::RuledOut}},
      {kSend, kEarlierRead, made("41"), priced("41", 12190), handOff("41")},
  };
  const Happening all[] = {kSend,          kEarlierRead,         {Event::NotSent}, made("43"),
                           kRefused,       kNoAnswer,            kLookUp,          found("78"),
                           {Event::RuledOut}, {Event::Unread},   reading("44"),    read("41"),
                           priced("44", 12190), handOff("44"),   servicePaid("44")};
  for (const auto& run : runs) {
    for (const Happening& happening : all) {
      auto session = after(kFirst, run);
      Step step = session->next(kFirst, kPayTypeWeixin);
      size_t requests = session->requests().size(), orders = session->orders().size();
      if (session->on(happening)) continue;
      EXPECT_EQ(session->next(kFirst, kPayTypeWeixin), step) << nameOf(happening.event);
      EXPECT_EQ(session->requests().size(), requests) << nameOf(happening.event);
      EXPECT_EQ(session->orders().size(), orders) << nameOf(happening.event);
    }
  }
  // A made order needs its id; a found one too.
  EXPECT_FALSE(after(kFirst, {kSend, kEarlierRead})->on({Event::Made}));
  EXPECT_FALSE(after(kFirst, {kSend, kEarlierRead, kNoAnswer, kLookUp})->on({Event::Found}));
}

// Once an order exists its road's cart is emptied, once: a cart order's lines are the order's; a
// takeaway's dishes leave the food cart; a points order found after a lost reply has the member read
// again. Those waiting for the session go on once nothing is out.
TEST(OrderPaySession, AnOrderThatExistsEmptiesItsCartOnceAndTheWaitingGoOn) {
  auto& center = base::NotificationCenter::defaultCenter();
  int cartChanges = 0, memberReads = 0;
  auto cartToken = center.addObserver(kCartChangedNotification, [&](const base::Notification&) { ++cartChanges; });
  auto memberToken = center.addObserver(api::kMyUserInfoNeedChangedNotification,
                                        [&](const base::Notification&) { ++memberReads; });
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(confirmationOf(OrderRoad::Goods, "快点"));
  int settled = 0;
  session->whenSettled([&] { ++settled; });
  EXPECT_EQ(settled, 1);
  session->on(kSend);
  session->whenSettled([&] { ++settled; });
  session->on(kEarlierRead);
  EXPECT_EQ(settled, 1);
  session->on(made("41"));
  EXPECT_EQ(settled, 2);
  EXPECT_EQ(cartChanges, 1);
  // Its detail read: nothing more leaves the cart.
  session->on(reading("41"));
  session->on(read("41"));
  EXPECT_EQ(cartChanges, 1);

  after(kFirst, {kSend, kEarlierRead, made("41")});
  EXPECT_EQ(cartChanges, 1) << "a flash sale takes no cart's lines";

  after(confirmationOf(OrderRoad::Points, "快点", 0), {kSend, kEarlierRead, kNoAnswer, kLookUp, found("77", PayStatus::Paid, 0)});
  EXPECT_EQ(memberReads, 1);
}

// A table or a booking is registered once for each form as it stands, one at a time; a form changed
// since registers anew; after one whose outcome is unknown, none goes again. A submit while one is out
// is kept, the latest only.
TEST(OrderPaySession, ARegistrationGoesOnceForEachFormAndNeverAfterAnUnknownOne) {
  Confirmation form = confirmationOf(OrderRoad::Booking, "该用户未填写备注", 50180);
  Confirmation changed = form;
  changed.record.count = 23;
  auto session = std::make_shared<OrderPaySession>();
  api::Completion<std::optional<std::string>> answer;
  int sent = 0;
  auto send = [&](const api::Tag&, api::Completion<std::optional<std::string>> call) {
    ++sent;
    answer = std::move(call);
  };
  auto reply = [](const char* status) {
    return api::APIObject::fromReply({{"status", status}, {"info", status == std::string("y") ? "预约成功" : "已满"}});
  };
  EXPECT_EQ(session->registrationFor(form), Registering::Register);
  session->reserve({}, form, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(session->registrationFor(form), Registering::Wait);
  EXPECT_EQ(session->registrationFor(changed), Registering::Wait);
  EXPECT_FALSE(session->isSettled());
  session->reserve({}, form, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(sent, 1);
  int kept = 0;
  session->keepSubmit([&] { kept = 1; });
  session->keepSubmit([&] { kept = 2; });
  answer(std::string("9"), reply("y"));
  EXPECT_TRUE(session->isSettled());
  if (auto submit = session->takeKeptSubmit()) submit();
  EXPECT_EQ(kept, 2) << "the latest submit is kept";
  EXPECT_EQ(session->takeKeptSubmit(), nullptr);
  EXPECT_EQ(session->registrationFor(form), Registering::Registered);
  EXPECT_EQ(session->registeredFor(form), "9");
  EXPECT_EQ(session->registrationFor(changed), Registering::Register);

  // Refused: nothing registered, it may go again.
  session->reserve({}, changed, send, [](api::APIObjectPtr) {});
  answer(std::nullopt, reply("n"));
  EXPECT_EQ(session->registrationFor(changed), Registering::Register);

  // A "y" without its id, like no answer, may have registered it: nothing goes again, whatever the form.
  session->reserve({}, changed, send, [](api::APIObjectPtr) {});
  answer(std::nullopt, reply("y"));
  EXPECT_EQ(session->registrationFor(changed), Registering::MayExist);
  Confirmation third = changed;
  third.record.note = "靠窗";
  EXPECT_EQ(session->registrationFor(third), Registering::MayExist);
  EXPECT_EQ(session->registrationFor(form), Registering::Registered);
  session->reserve({}, third, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(sent, 3);
}

// One confirmation is one purchase for a table or booking too: once its order went to WeChat, nothing is
// registered before that order is read; paid, the form as registered says so and a changed form
// registers nothing; a status that says neither leaves every form "may be paid".
TEST(OrderPaySession, NoRegistrationGoesAfterAPaymentOfTheSession) {
  Confirmation form = confirmationOf(OrderRoad::Booking, "该用户未填写备注", 50180);
  Confirmation changed = form;
  changed.record.count = 20;
  for (PayStatus status : {PayStatus::Paid, PayStatus::Unknown, PayStatus::Unpaid}) {
    auto session = std::make_shared<OrderPaySession>();
    session->reserve({}, form, [](const api::Tag&, api::Completion<std::optional<std::string>> call) {
      call(std::string("9"), api::APIObject::fromReply({{"status", "y"}}));
    }, [](api::APIObjectPtr) {});
    session->confirmRegistered(form, std::make_shared<model::OrderYuyuePost>());
    for (const auto& happening : {kSend, kEarlierRead, made("51"), priced("51", 50180), handOff("51")})
      ASSERT_TRUE(session->on(happening));
    EXPECT_EQ(session->registrationFor(changed), Registering::Check);
    EXPECT_EQ(session->registrationFor(form), Registering::Check);
    session->on(reading("51"));
    EXPECT_EQ(session->registrationFor(changed), Registering::Wait);
    session->on(read("51", detail(50180, status)));
    switch (status) {
      case PayStatus::Paid:
        EXPECT_EQ(session->registrationFor(form), Registering::Paid);
        EXPECT_EQ(session->registrationFor(changed), Registering::FirstPaid);
        break;
      case PayStatus::Unknown:
        EXPECT_EQ(session->registrationFor(form), Registering::MayBePaid);
        EXPECT_EQ(session->registrationFor(changed), Registering::MayBePaid);
        break;
      case PayStatus::Unpaid:
        EXPECT_EQ(session->registrationFor(form), Registering::Registered);
        EXPECT_EQ(session->registrationFor(changed), Registering::Register);
        break;
    }
  }
}

}  // namespace
}  // namespace shop
