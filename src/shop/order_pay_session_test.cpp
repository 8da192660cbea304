// The payment session's decisions: what a tap does after each run of happenings, for what the screen
// shows; which order a confirmation's is when the form changed; who is told once an order exists; and
// the registrations of a table or a booking.

#include "shop/order_pay_session.h"

#include <gtest/gtest.h>

#include "base/notification_center.h"
#include "shop/my_cart_tvc.h"

namespace shop {
namespace {

using State = OrderPaySession::State;
using Event = OrderPaySession::Event;
using Happening = OrderPaySession::Happening;
using Step = OrderPaySession::Step;
using Registration = OrderPaySession::Registration;

// A confirmation of one goods on `road`, with the note typed on its form.
Confirmation confirmationOf(OrderRoad road, const std::string& note, base::Cents total = 12190) {
  Confirmation c;
  c.record = {.road = road, .lines = {{"48", 1}}, .total = total};
  c.chosen = {{"note", note}, {"addressid", "3"}};
  if (road == OrderRoad::Points) c.points = 30000;
  return c;
}
const Confirmation kFirst = confirmationOf(OrderRoad::Flash, "快点");
const Confirmation kChanged = confirmationOf(OrderRoad::Flash, "少辣");

Happening confirmed(const Confirmation& c) { return {.event = Event::Confirm, .confirmation = c}; }
Happening made(const std::string& id) { return {.event = Event::Made, .orderId = id}; }
Happening found(const std::string& id, PayStatus status = PayStatus::Unpaid, base::Cents total = 12190) {
  return {.event = Event::Found, .orderId = id, .total = total, .status = status};
}
Happening priced(base::Cents total) { return {.event = Event::Priced, .total = total}; }
const Happening kSend{Event::Send}, kEarlierRead{Event::EarlierRead}, kNoAnswer{Event::NoAnswer},
    kLookUp{Event::LookUp}, kHandOff{Event::HandOff};

// A session that confirmed `first` and met `happenings` in order, each expected.
std::shared_ptr<OrderPaySession> after(const Confirmation& first, const std::vector<Happening>& happenings) {
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(first);
  for (const auto& happening : happenings)
    EXPECT_TRUE(session->on(happening)) << nameOf(happening.event) << " in " << nameOf(session->state());
  return session;
}

// What a tap does after each run of happenings, for a screen showing the confirmation the session now
// confirms, and the order it would pay.
TEST(OrderPaySession, WhatATapDoesFollowsWhatHappened) {
  const Confirmation cart = confirmationOf(OrderRoad::Goods, "快点");
  const Confirmation cartChanged = confirmationOf(OrderRoad::Goods, "少辣");
  const Confirmation points = confirmationOf(OrderRoad::Points, "快点", 0);
  struct Case {
    const char* name;
    Confirmation first;
    std::vector<Happening> happenings;
    Step step;
    std::optional<std::string> order{};  // the order of what the member now confirms
  };
  const std::vector<Happening> madeAndPriced = {kSend, kEarlierRead, made("41"), priced(12190)};
  auto with = [](std::vector<Happening> list, std::initializer_list<Happening> more) {
    list.insert(list.end(), more);
    return list;
  };
  const std::vector<Happening> lost = {kSend, kEarlierRead, kNoAnswer};
  const Case cases[] = {
      {"nothing sent", kFirst, {}, Step::Make},
      {"reading the earlier orders", kFirst, {kSend}, Step::Wait},
      {"request out", kFirst, {kSend, kEarlierRead}, Step::Wait},
      {"refused", kFirst, {kSend, kEarlierRead, {Event::Refused}}, Step::Make},
      {"left before it went", kFirst, {kSend, {Event::NotSent}}, Step::Make},
      // A made order's own total is the server's: unread, it is read before anything is handed on.
      {"made", kFirst, {kSend, kEarlierRead, made("41")}, Step::Price, "41"},
      {"made at the amount shown", kFirst, madeAndPriced, Step::Pay, "41"},
      {"made at another amount", kFirst, {kSend, kEarlierRead, made("41"), priced(13190)}, Step::SayOwnAmount, "41"},
      {"handed off and cancelled", kFirst, with(madeAndPriced, {kHandOff}), Step::Pay, "41"},
      {"paid through a service", kFirst, with(madeAndPriced, {kHandOff, {Event::ServicePaid}}), Step::SayPaid, "41"},
      {"no answer", kFirst, lost, Step::LookUp},
      {"looking up", kFirst, with(lost, {kLookUp}), Step::Wait},
      {"looked up, unread", kFirst, with(lost, {kLookUp, {Event::Unread}}), Step::LookUp},
      {"looked up, ruled out", kFirst, with(lost, {kLookUp, {Event::RuledOut}}), Step::Make},
      {"found unpaid", kFirst, with(lost, {kLookUp, found("77")}), Step::Pay, "77"},
      {"found paid", kFirst, with(lost, {kLookUp, found("77", PayStatus::Paid)}), Step::SayPaid, "77"},
      {"found, a status that says neither", kFirst, with(lost, {kLookUp, found("77", PayStatus::Unknown)}),
       Step::SayMayExist, "77"},
      {"a points order made", points, {kSend, kEarlierRead, made("41")}, Step::SayMade, "41"},
      {"a points order found", points, with(lost, {kLookUp, found("77", PayStatus::Paid, 0)}), Step::SayMade, "77"},

      // The form changed after its order was made: that order is the first confirmation's, known without
      // a look-up. A road whose every request makes a new order makes one for what is shown...
      {"made, then changed", kFirst, with(madeAndPriced, {confirmed(kChanged)}), Step::Make},
      {"handed off, then changed", kFirst, with(madeAndPriced, {kHandOff, confirmed(kChanged)}), Step::Make},
      {"paid, then changed", kFirst, with(madeAndPriced, {kHandOff, {Event::ServicePaid}, confirmed(kChanged)}),
       Step::Make},
      {"found, then changed", kFirst, with(lost, {kLookUp, found("77"), confirmed(kChanged)}), Step::Make},
      {"changed while the request was out", kFirst, {kSend, kEarlierRead, confirmed(kChanged), made("41")},
       Step::Make},
      {"changed and made anew", kFirst, with(madeAndPriced, {confirmed(kChanged), kSend, kEarlierRead, made("42"), priced(12190)}),
       Step::Pay, "42"},
      {"changed back", kFirst, with(madeAndPriced, {confirmed(kChanged), confirmed(kFirst)}), Step::Pay, "41"},
      // ...a server that makes a new order for each request cannot name an earlier one: unknown.
      {"changed, an earlier order named", kFirst, with(madeAndPriced, {confirmed(kChanged), kSend, kEarlierRead, made("41")}),
       Step::LookUp},
      // Where the server leads the request back to the order it made, that order stands as it was made.
      {"changed, led back", cart, {kSend, kEarlierRead, made("41"), confirmed(cartChanged), kSend, kEarlierRead, made("41")},
       Step::SayMadeAsFirst},
      {"changed, led back, changed back", cart,
       {kSend, kEarlierRead, made("41"), priced(12190), confirmed(cartChanged), kSend, kEarlierRead, made("41"), confirmed(cart)},
       Step::Pay, "41"},
      {"changed, a new order", cart,
       {kSend, kEarlierRead, made("41"), confirmed(cartChanged), kSend, kEarlierRead, made("42"), priced(12190)}, Step::Pay, "42"},
      // A lost request is looked for as what it was sent for before anything is made for the new form.
      {"lost, then changed", kFirst, with(lost, {confirmed(kChanged)}), Step::LookUp},
      {"lost, changed, its order found", kFirst, with(lost, {confirmed(kChanged), kLookUp, found("77")}), Step::Make},
      {"lost, changed, ruled out", kFirst, with(lost, {confirmed(kChanged), kLookUp, {Event::RuledOut}}), Step::Make},
      {"lost, changed, found, changed back", kFirst,
       with(lost, {confirmed(kChanged), kLookUp, found("77"), confirmed(kFirst)}), Step::Pay, "77"},
  };
  for (const Case& c : cases) {
    auto session = after(c.first, c.happenings);
    EXPECT_EQ(session->next(session->confirmation()), c.step)
        << c.name << ": " << nameOf(session->next(session->confirmation())) << " in " << nameOf(session->state());
    const auto* order = session->order();
    EXPECT_EQ(order ? std::optional(order->id) : std::nullopt, c.order) << c.name;
  }
}

// Every order the session made or found is kept with the confirmation it was made for, and a screen
// that shows an earlier confirmation acts no more.
TEST(OrderPaySession, EachOrderIsKeptWithWhatItWasMadeFor) {
  auto session = after(kFirst, {kSend, kEarlierRead, made("41"), priced(12190), confirmed(kChanged), kSend, kEarlierRead, made("42"),
                                confirmed(kFirst)});
  ASSERT_EQ(session->orders().size(), 2u);
  EXPECT_TRUE(session->orders()[0].madeFor.confirms(kFirst));
  EXPECT_TRUE(session->orders()[1].madeFor.confirms(kChanged));
  EXPECT_EQ(session->next(kChanged), Step::Nothing);
  // Back to the first confirmation, its order is paid as it is: nothing is sent again for it.
  EXPECT_EQ(session->state(), State::Made);
  EXPECT_EQ(session->next(kFirst), Step::Pay);

  // The same confirmation again, in new request objects, changes nothing.
  Confirmation again = kFirst;
  again.request.flash = std::make_shared<model::OrderMiaosPost>();
  session->confirm(again);
  EXPECT_EQ(session->confirmation().request.flash, nullptr);
}

// A happening a state does not expect is ignored: it changes neither the state nor what a tap does.
TEST(OrderPaySession, AnUnexpectedHappeningChangesNothing) {
  const std::vector<std::vector<Happening>> runs = {
      {},
      {kSend},
      {kSend, kEarlierRead},
      {kSend, kEarlierRead, made("41")},
      {kSend, kEarlierRead, {Event::Refused}},
      {kSend, kEarlierRead, kNoAnswer},
      {kSend, kEarlierRead, kNoAnswer, kLookUp},
      {kSend, kEarlierRead, kNoAnswer, kLookUp, found("77", PayStatus::Paid)},
      {kSend, kEarlierRead, kNoAnswer, kLookUp, {Event::RuledOut}},
      {kSend, kEarlierRead, made("41"), priced(12190), kHandOff},
  };
  const Happening all[] = {kSend,         kEarlierRead, {Event::NotSent}, made("43"),        {Event::Refused},
                           kNoAnswer,     kLookUp,      found("78"),      {Event::RuledOut}, {Event::Unread},
                           priced(12190), kHandOff,     {Event::ServicePaid}};
  for (const auto& run : runs) {
    for (const Happening& happening : all) {
      auto session = after(kFirst, run);
      State state = session->state();
      Step step = session->next(kFirst);
      if (session->on(happening)) continue;
      EXPECT_EQ(session->state(), state) << nameOf(happening.event) << " in " << nameOf(state);
      EXPECT_EQ(session->next(kFirst), step) << nameOf(happening.event) << " in " << nameOf(state);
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
  // Led back to the same order: nothing more leaves the cart.
  session->confirm(confirmationOf(OrderRoad::Goods, "少辣"));
  session->on(kSend);
  session->on(kEarlierRead);
  session->on(made("41"));
  EXPECT_EQ(cartChanges, 1);

  after(kFirst, {kSend, kEarlierRead, made("41")});
  EXPECT_EQ(cartChanges, 1) << "a flash sale takes no cart's lines";

  after(confirmationOf(OrderRoad::Points, "快点", 0), {kSend, kEarlierRead, kNoAnswer, kLookUp, found("77", PayStatus::Paid, 0)});
  EXPECT_EQ(memberReads, 1);
}

// A table or a booking is registered once for each form as it stands, one at a time; a form changed
// since registers anew; after one whose outcome is unknown, none goes again.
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
  EXPECT_EQ(session->registrationFor(form), Registration::Register);
  session->reserve({}, form, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(session->registrationFor(form), Registration::Wait);
  session->reserve({}, form, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(sent, 1);
  answer(std::string("9"), reply("y"));
  EXPECT_EQ(session->registrationFor(form), Registration::Registered);
  EXPECT_EQ(session->registeredFor(form), "9");
  EXPECT_EQ(session->registrationFor(changed), Registration::Register);

  // Refused: nothing registered, it may go again.
  session->reserve({}, changed, send, [](api::APIObjectPtr) {});
  answer(std::nullopt, reply("n"));
  EXPECT_EQ(session->registrationFor(changed), Registration::Register);

  // A "y" without its id, like no answer, may have registered it: nothing goes again, whatever the form.
  session->reserve({}, changed, send, [](api::APIObjectPtr) {});
  answer(std::nullopt, reply("y"));
  EXPECT_EQ(session->registrationFor(changed), Registration::MayExist);
  Confirmation third = changed;
  third.record.note = "靠窗";
  EXPECT_EQ(session->registrationFor(third), Registration::MayExist);
  EXPECT_EQ(session->registrationFor(form), Registration::Registered);
  session->reserve({}, third, send, [](api::APIObjectPtr) {});
  EXPECT_EQ(sent, 3);
}

}  // namespace
}  // namespace shop
