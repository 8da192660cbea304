// The payment session's states: every state meets every event, and only the transitions the session
// expects change it; the rule of payment; who is told once an order exists.

#include "shop/order_pay_session.h"

#include <gtest/gtest.h>

#include <map>

#include "base/notification_center.h"
#include "shop/my_cart_tvc.h"

namespace shop {
namespace {

using State = OrderPaySession::State;
using Event = OrderPaySession::Event;
using Order = OrderPaySession::Order;
using Payable = OrderPaySession::Payable;

const OrderRecord kFlash{.road = OrderRoad::Flash, .lines = {{"48", 1}}, .total = 12190};
const OrderRecord kOther{.road = OrderRoad::Flash, .lines = {{"48", 2}}, .total = 24380};

Order orderOf(const OrderRecord& record, PayStatus status = PayStatus::Unpaid) {
  return Order{"41", record.total, record, status};
}

// A session brought into `state` by the events that lead there.
std::shared_ptr<OrderPaySession> sessionIn(State state) {
  auto session = std::make_shared<OrderPaySession>();
  session->confirm({kFlash, {}});
  auto step = [&](OrderPaySession::Happening happening) { EXPECT_TRUE(session->on(happening)) << nameOf(state); };
  if (state == State::NothingSent) return session;
  step({Event::Send});
  if (state == State::ReadingEarlier) return session;
  step({Event::EarlierRead});
  if (state == State::RequestOut) return session;
  if (state == State::Refused) {
    step({Event::Refused});
    return session;
  }
  if (state == State::Made || state == State::HandedOff || state == State::Paid) {
    step({Event::Made, orderOf(kFlash)});
    if (state == State::Made) return session;
    step({Event::HandOff});
    if (state == State::HandedOff) return session;
    step({Event::ServicePaid});
    return session;
  }
  step({Event::NoAnswer});
  if (state == State::Unknown) return session;
  step({Event::LookUp});
  if (state == State::LookingUp) return session;
  if (state == State::Found) {
    step({Event::Found, orderOf(kFlash)});
  } else {
    step({Event::RuledOut});
  }
  return session;
}

TEST(OrderPaySession, EveryStateMeetsEveryEventAndOnlyExpectedOnesChangeIt) {
  const State states[] = {State::NothingSent, State::ReadingEarlier, State::RequestOut, State::Made,
                          State::Refused,     State::Unknown,        State::LookingUp,  State::Found,
                          State::RuledOut,    State::HandedOff,      State::Paid};
  const Event events[] = {Event::Send,     Event::EarlierRead, Event::NotSent, Event::Made,    Event::Refused,
                          Event::NoAnswer, Event::NotShown,    Event::LookUp,  Event::Found,   Event::RuledOut,
                          Event::Unread,   Event::HandOff,     Event::ServicePaid};
  // Every transition there is; anything else is ignored and leaves the state.
  const std::map<std::pair<State, Event>, State> expected = {
      {{State::NothingSent, Event::Send}, State::ReadingEarlier},
      // Here the earlier orders were never read (only placeOrder reads them): they are read first.
      {{State::Refused, Event::Send}, State::ReadingEarlier},
      {{State::RuledOut, Event::Send}, State::ReadingEarlier},
      {{State::ReadingEarlier, Event::EarlierRead}, State::RequestOut},
      {{State::ReadingEarlier, Event::NotSent}, State::NothingSent},
      {{State::RequestOut, Event::NotSent}, State::NothingSent},
      {{State::RequestOut, Event::Made}, State::Made},
      {{State::RequestOut, Event::Refused}, State::Refused},
      {{State::RequestOut, Event::NoAnswer}, State::Unknown},
      {{State::Made, Event::NotShown}, State::Unknown},
      {{State::Found, Event::NotShown}, State::Unknown},
      {{State::HandedOff, Event::NotShown}, State::Unknown},
      {{State::Paid, Event::NotShown}, State::Unknown},
      {{State::Unknown, Event::LookUp}, State::LookingUp},
      {{State::LookingUp, Event::Found}, State::Found},
      {{State::LookingUp, Event::RuledOut}, State::RuledOut},
      {{State::LookingUp, Event::Unread}, State::Unknown},
      {{State::Made, Event::HandOff}, State::HandedOff},
      {{State::Found, Event::HandOff}, State::HandedOff},
      {{State::HandedOff, Event::HandOff}, State::HandedOff},
      {{State::HandedOff, Event::ServicePaid}, State::Paid},
  };
  for (State state : states) {
    for (Event event : events) {
      auto session = sessionIn(state);
      ASSERT_EQ(session->state(), state) << nameOf(state);
      OrderPaySession::Happening happening{event};
      if (event == Event::Made || event == Event::Found) happening.order = orderOf(kFlash);
      auto to = expected.find({state, event});
      EXPECT_EQ(session->on(happening), to != expected.end()) << nameOf(state) << " + " << nameOf(event);
      EXPECT_EQ(session->state(), to != expected.end() ? to->second : state)
          << nameOf(state) << " + " << nameOf(event) << " gave " << nameOf(session->state());
    }
  }
}

TEST(OrderPaySession, AnOrderMadeOrFoundNeedsTheOrderAndOneFoundPaidIsPaid) {
  auto session = sessionIn(State::RequestOut);
  EXPECT_FALSE(session->on(Event::Made));
  EXPECT_EQ(session->state(), State::RequestOut);

  session = sessionIn(State::LookingUp);
  EXPECT_FALSE(session->on(Event::Found));
  EXPECT_TRUE(session->on({Event::Found, orderOf(kFlash, PayStatus::Paid)}));
  EXPECT_EQ(session->state(), State::Paid);
  EXPECT_FALSE(session->on(Event::HandOff));

  // An order whose status says neither paid nor unpaid is found, and never handed to a service.
  session = sessionIn(State::LookingUp);
  EXPECT_TRUE(session->on({Event::Found, orderOf(kFlash, PayStatus::Unknown)}));
  EXPECT_EQ(session->state(), State::Found);
  EXPECT_FALSE(session->on(Event::HandOff));
  EXPECT_EQ(session->state(), State::Found);
}

// A screen hands an order on only when it is the order of what the screen shows, at that amount.
TEST(OrderPaySession, TheRuleOfPayment) {
  struct Case {
    const char* name;
    State state;
    std::optional<Order> found;
    OrderRecord shown;
    Payable payable;
  };
  OrderRecord cheaper = kFlash;
  cheaper.total = 11190;
  const Case cases[] = {
      {"nothing sent", State::NothingSent, std::nullopt, kFlash, Payable::NoOrder},
      {"request out", State::RequestOut, std::nullopt, kFlash, Payable::NoOrder},
      {"unknown", State::Unknown, std::nullopt, kFlash, Payable::NoOrder},
      {"ruled out", State::RuledOut, std::nullopt, kFlash, Payable::NoOrder},
      {"made for what is shown", State::Made, std::nullopt, kFlash, Payable::Yes},
      {"made for something else", State::Made, std::nullopt, kOther, Payable::NotThisOrder},
      {"made for the same goods at another amount", State::Made, std::nullopt, cheaper, Payable::NotThisOrder},
      {"handed off", State::HandedOff, std::nullopt, kFlash, Payable::Yes},
      {"found unpaid", State::Found, orderOf(kFlash), kFlash, Payable::Yes},
      {"found with a status that says neither", State::Found, orderOf(kFlash, PayStatus::Unknown), kFlash,
       Payable::Unsure},
      {"found paid", State::Paid, orderOf(kFlash, PayStatus::Paid), kFlash, Payable::PaidAlready},
      {"paid, something else shown", State::Paid, orderOf(kFlash, PayStatus::Paid), kOther, Payable::NotThisOrder},
      {"paid through a service", State::Paid, std::nullopt, kFlash, Payable::PaidAlready},
  };
  for (const Case& c : cases) {
    auto session = sessionIn(c.found ? State::LookingUp : c.state);
    if (c.found) {
      ASSERT_TRUE(session->on({Event::Found, c.found})) << c.name;
    }
    ASSERT_EQ(session->state(), c.state) << c.name;
    EXPECT_EQ(session->payableFor(c.shown), c.payable) << c.name;
  }
  auto unpaid = OrderPaySession::forUnpaidOrder("77", 5590);
  EXPECT_EQ(unpaid->state(), State::Made);
  EXPECT_EQ(unpaid->payableFor(unpaid->confirmation().record), Payable::Yes);
}

// Those waiting for the order are told once it exists (made or found, not again for the same order),
// and those waiting for the session once nothing is out.
TEST(OrderPaySession, AnOrderThatExistsIsToldOnceAndTheWaitingGoOnOnceNothingIsOut) {
  int cartChanges = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(kCartChangedNotification,
                                                                     [&](const base::Notification&) { ++cartChanges; });
  for (OrderRoad road : {OrderRoad::Goods, OrderRoad::Flash}) {
    auto session = std::make_shared<OrderPaySession>();
    OrderRecord record = kFlash;
    record.road = road;
    session->confirm({record, {}});
    std::vector<std::string> told;
    session->onOrderExists([&](const std::string& id) { told.push_back(id); });
    int settled = 0;
    session->whenSettled([&] { ++settled; });
    EXPECT_EQ(settled, 1);
    session->on(Event::Send);
    session->whenSettled([&] { ++settled; });
    session->on(Event::EarlierRead);
    EXPECT_EQ(settled, 1);
    session->on({Event::Made, orderOf(record)});
    EXPECT_EQ(settled, 2);
    session->on(Event::NotShown);
    session->on(Event::LookUp);
    session->on({Event::Found, orderOf(record)});
    EXPECT_EQ(told, std::vector<std::string>{"41"});
  }
  EXPECT_EQ(cartChanges, 1) << "only a cart order's lines leave the cart";
}

}  // namespace
}  // namespace shop
