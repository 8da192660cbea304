#include "shop/order_pay_session.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "base/log.h"
#include "base/notification_center.h"
#include "kit/screens.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_lookup.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using State = OrderPaySession::State;
using Event = OrderPaySession::Event;
using Step = OrderPaySession::Step;

bool isSettledState(State state) {
  return state != State::ReadingEarlier && state != State::RequestOut && state != State::LookingUp;
}

bool holdsOrder(State state) {
  return state == State::Made || state == State::Found || state == State::HandedOff || state == State::Paid;
}

// The points of the cart lines an order sends, as the server holds them now; none when one of them is
// not in the cart or has no amount.
base::Amount pointsHeld(const api::ListOf<model::Cart>& held, const model::OrderSubmit& item) {
  if (!held) return std::nullopt;
  model::Models<model::Cart> sent;
  std::stringstream ids(item.cart_ids.value_or(""));
  for (std::string id; std::getline(ids, id, ',');) {
    auto line = std::find_if(held->begin(), held->end(), [&](const auto& cart) { return cart->iD == id; });
    if (line == held->end()) return std::nullopt;
    sent.push_back(*line);
  }
  return base::amountSum(sent, [](const auto& cart) { return cart->integral; }, [](const auto& cart) { return cart->num; });
}

// An alert over the screen with "我的订单", where the member sees the order.
void tellWithOrderList(kit::QUVC& screen, const std::string& text) {
  if (!screen.isOnScreen()) return;
  ui::ProgressHUD::dismiss();
  auto alert = ui::make<ui::AlertView>(std::string("提示"), text);
  std::weak_ptr<ui::ViewController> weakScreen = ui::shared(&screen);
  alert->setPresenter(weakScreen);
  alert->addButton("取消", ui::AlertView::ButtonType::Cancel);
  alert->addButton("我的订单", ui::AlertView::ButtonType::Default, [weakScreen](ui::AlertView&) {
    auto screen = weakScreen.lock();
    ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (nav) nav->pushViewController(kit::ScreenRegistry::shared().orderList(), true);
  });
  alert->show();
}

}  // namespace

std::string orderAmountDiffersText(base::Cents own) {
  return "订单金额为" + base::yuanText(own) + "，与页面显示的金额不符，未支付。订单已生成，请到\"我的订单\"中查看";
}

std::string pointsTakenText(const std::optional<std::string>& said, base::Cents points) {
  // Points are held in hundredths, as prices are: whole points show as such.
  std::string shown = points % 100 == 0 ? std::to_string(points / 100) : base::centsText(points);
  return said.value_or("兑换成功") + "，扣除" + shown + "积分";
}

OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply) {
  if (!reply || reply->isFailureWithoutAnswer()) return OrderAnswer::Unknown;
  // A refusal, or the member check, which answers on the device without sending anything.
  return reply->isSuccess() ? OrderAnswer::Made : OrderAnswer::Refused;
}

OrderAnswer orderRequestAnswerOf(const api::APIObjectPtr& reply) {
  OrderAnswer answer = orderAnswerOf(reply);
  if (answer == OrderAnswer::Made && (!reply->order_id || reply->order_id->empty())) return OrderAnswer::Unknown;
  return answer;
}

std::shared_ptr<OrderPaySession> OrderPaySession::forUnpaidOrder(const std::string& orderId, base::Amount total) {
  auto session = std::make_shared<OrderPaySession>();
  session->confirmation_ = unpaidOrderConfirmation(orderId, total);
  // The order detail read its total from the server.
  session->orders_.push_back({orderId, session->confirmation_, total});
  session->current_ = 0;
  session->state_ = State::Made;
  return session;
}

void OrderPaySession::confirm(Confirmation confirmation) {
  // The same again keeps the requests already sent for it.
  if (confirmation.confirms(confirmation_)) return;
  on({.event = Event::Confirm, .confirmation = std::move(confirmation)});
}

const OrderPaySession::Order* OrderPaySession::order() const { return current_ ? &orders_[*current_] : nullptr; }

bool OrderPaySession::isSettled() const { return isSettledState(state_); }

std::optional<size_t> OrderPaySession::orderFor(const Confirmation& confirmation) const {
  for (size_t i = orders_.size(); i-- > 0;)
    if (orders_[i].madeFor.confirms(confirmation)) return i;
  return std::nullopt;
}

std::optional<size_t> OrderPaySession::orderNamed(const std::string& id) const {
  for (size_t i = 0; i < orders_.size(); ++i)
    if (orders_[i].id == id) return i;
  return std::nullopt;
}

State OrderPaySession::settledState() const {
  auto i = orderFor(confirmation_);
  if (!i) return State::NothingSent;
  const Order& order = orders_[*i];
  if (order.status == PayStatus::Paid) return State::Paid;
  if (order.handedOff) return State::HandedOff;
  return order.found ? State::Found : State::Made;
}

bool OrderPaySession::on(const Happening& happening) {
  const State from = state_;
  std::optional<State> to;
  std::optional<size_t> fresh;  // an order new to the session
  auto in = [from](std::initializer_list<State> states) {
    return std::find(states.begin(), states.end(), from) != states.end();
  };
  Order* current = current_ ? &orders_[*current_] : nullptr;
  switch (happening.event) {
    case Event::Confirm:
      if (!happening.confirmation) break;
      confirmation_ = *happening.confirmation;
      // What is out, and a request whose outcome is unknown, are of what they were sent for; otherwise
      // the session stands where the new confirmation's own order (if any) stands.
      to = !isSettledState(from) || from == State::Unknown ? from : settledState();
      break;
    case Event::Send:
      if (in({State::NothingSent, State::Refused, State::RuledOut})) {
        sent_ = confirmation_;
        to = earlier_ ? State::RequestOut : State::ReadingEarlier;
      }
      break;
    case Event::EarlierRead:
      if (in({State::ReadingEarlier})) to = State::RequestOut;
      break;
    case Event::NotSent:
      if (in({State::ReadingEarlier, State::RequestOut})) to = settledState();
      break;
    case Event::Made: {
      if (!in({State::RequestOut}) || happening.orderId.empty()) break;
      auto known = orderNamed(happening.orderId);
      if (known && !orders_[*known].madeFor.confirms(sent_)) {
        // The server keeps the order it made for an earlier confirmation. Only a server that leads a
        // request back to its order does that; from any other, which order this is cannot be told.
        if (!rowOf(sent_.record.road).leadsBack) {
          lost_ = sent_;
          to = State::Unknown;
        } else {
          to = sent_.confirms(confirmation_) ? State::LedBack : settledState();
        }
        break;
      }
      if (!known) {
        orders_.push_back({happening.orderId, sent_, std::nullopt, PayStatus::Unpaid, false, false, happening.said});
        fresh = orders_.size() - 1;
      }
      to = settledState();
      break;
    }
    case Event::Refused:
      if (in({State::RequestOut})) to = State::Refused;
      break;
    case Event::NoAnswer:
      if (in({State::RequestOut})) {
        lost_ = sent_;
        to = State::Unknown;
      }
      break;
    case Event::LookUp:
      if (in({State::Unknown})) to = State::LookingUp;
      break;
    case Event::Found:
      // The look-up never judges the session's own orders, so a found one is new to it.
      if (!in({State::LookingUp}) || happening.orderId.empty() || orderNamed(happening.orderId)) break;
      orders_.push_back({happening.orderId, lost_, happening.total, happening.status, true});
      fresh = orders_.size() - 1;
      to = settledState();
      break;
    case Event::RuledOut:
      if (!in({State::LookingUp})) break;
      to = settledState();
      if (to == State::NothingSent && lost_.confirms(confirmation_)) to = State::RuledOut;
      break;
    case Event::Unread:
      if (in({State::LookingUp})) to = State::Unknown;
      break;
    case Event::Priced:
      if (in({State::Made, State::Found, State::HandedOff}) && current && happening.total) {
        current->total = happening.total;
        to = from;
      }
      break;
    case Event::HandOff:
      if (in({State::Made, State::Found, State::HandedOff}) && current && current->status == PayStatus::Unpaid) {
        current->handedOff = true;
        to = State::HandedOff;
      }
      break;
    case Event::ServicePaid:
      if (in({State::HandedOff}) && current) {
        current->status = PayStatus::Paid;
        to = State::Paid;
      }
      break;
  }
  if (!to) {
    base::debugLine(std::string("order session: ") + nameOf(happening.event) + " in " + nameOf(from) + " ignored");
    return false;
  }
  state_ = *to;
  current_ = holdsOrder(state_) ? orderFor(confirmation_) : std::nullopt;
  if (fresh) told(orders_[*fresh]);
  if (!isSettledState(from) && isSettled()) settle();
  return true;
}

OrderPaySession::Step OrderPaySession::next(const Confirmation& shown) const {
  // A screen of what the member confirmed before no longer speaks for the member.
  if (!shown.confirms(confirmation_)) return Step::Nothing;
  switch (state_) {
    case State::ReadingEarlier:
    case State::RequestOut:
    case State::LookingUp:
      return Step::Wait;
    case State::Unknown:
      return Step::LookUp;
    case State::NothingSent:
    case State::Refused:
    case State::RuledOut:
      return Step::Make;
    case State::LedBack:
      return Step::SayMadeAsFirst;
    case State::Made:
    case State::Found:
    case State::HandedOff:
    case State::Paid:
      break;
  }
  const Order& order = orders_[*current_];
  // A points order is paid as it is made: made or found, whatever its status says, it exists.
  if (shown.record.road == OrderRoad::Points) return Step::SayMade;
  if (order.status == PayStatus::Paid) return Step::SayPaid;
  if (order.status != PayStatus::Unpaid) return Step::SayMayExist;
  if (!order.total) return Step::Price;
  if (*order.total != shown.record.total) return Step::SayOwnAmount;
  return Step::Pay;
}

void OrderPaySession::told(const Order& order) {
  const OrderRoadRow& row = rowOf(order.madeFor.record.road);
  // The cart's lines are the order's now; a reservation's dishes left the cart as it was registered.
  if (row.empties == CartEmptied::ServerCart) base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
  if (row.empties == CartEmptied::FoodCart && !row.registers) deleteFoodCartRows(order.madeFor.request.dishes);
  // A points order takes the member's points as it is made; a reply that names it has the member read
  // again already (the api does, on any "y" of a payment), one found after a lost reply has not.
  if (order.found && order.madeFor.record.road == OrderRoad::Points) {
    api::memberChangeAnswered();
    base::NotificationCenter::defaultCenter().post(api::kMyUserInfoNeedChangedNotification);
  }
}

void OrderPaySession::settle() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& then : waiting) then();
}

void OrderPaySession::whenSettled(std::function<void()> then) {
  if (isSettled()) return then();
  waiting_.push_back(std::move(then));
}

void OrderPaySession::placeOrder(const api::Tag& tag, int payType, std::function<bool()> stillWanted,
                                 api::PayCall done) {
  if (!on(Event::Send)) return done(nullptr, nullptr, nullptr);
  if (state_ == State::RequestOut) return send(tag, payType, std::move(done));
  auto self = shared_from_this();
  // The earlier orders never stop an order: unread, they only leave a lost one impossible to find.
  readEarlierOrders(tag, [self, tag, payType, stillWanted, done](std::optional<std::vector<std::string>> earlier) {
    if (earlier) self->earlier_ = std::move(earlier);
    if (!stillWanted()) {
      self->on(Event::NotSent);
      return done(nullptr, nullptr, nullptr);
    }
    self->on(Event::EarlierRead);
    self->send(tag, payType, done);
  });
}

void OrderPaySession::send(const api::Tag& tag, int payType, api::PayCall done) {
  auto self = shared_from_this();
  auto go = [self, tag, payType, done] {
    // The order is made for what the member confirmed as it went.
    bool sending = sendOrderRequest(
        tag, self->sent_, payType,
        [self, done](std::shared_ptr<model::OrderWeixinPayResp> weixin, std::shared_ptr<model::OrderAlipayResp> alipay,
                     api::APIObjectPtr reply) {
          switch (orderRequestAnswerOf(reply)) {
            case OrderAnswer::Made:
              self->on({.event = Event::Made, .orderId = *reply->order_id, .said = reply->infoText()});
              break;
            case OrderAnswer::Refused:
              self->on(Event::Refused);
              break;
            case OrderAnswer::Unknown:
              self->on(Event::NoAnswer);
              break;
          }
          done(std::move(weixin), std::move(alipay), std::move(reply));
        });
    if (sending) return;
    self->on(Event::NotSent);
    done(nullptr, nullptr, nullptr);
  };
  if (!sent_.points || !sent_.request.cart) return go();
  // The server takes the points as it makes the order, with no payment to stop it: the points of the
  // lines as it holds them now must be the ones the member confirmed, or nothing goes.
  api::APIClient::sharedClient().cartListWithTag(
      tag, true, [self, go, done](api::ListOf<model::Cart> held, api::APIObjectPtr reply) {
        if (pointsHeld(held, *self->sent_.request.cart) == self->sent_.points) return go();
        self->on(Event::Refused);
        bool unread = !held && reply && reply->isFailureWithoutAnswer();
        done(nullptr, nullptr, unread ? reply : api::APIObject::infoWithErrorMessage(kPointsChangedText));
      });
}

void OrderPaySession::lookUp(const api::Tag& tag, std::function<void()> done) {
  if (!on(Event::LookUp)) return done();
  auto self = shared_from_this();
  auto finish = [self, done](LookUpResult result) {
    switch (result.outcome) {
      case LookUpOutcome::Found:
        self->on({.event = Event::Found, .orderId = result.order->id, .total = result.order->total,
                  .status = result.order->status});
        break;
      case LookUpOutcome::RuledOut:
        self->on(Event::RuledOut);
        break;
      case LookUpOutcome::Unread:
        self->on(Event::Unread);
        break;
    }
    done();
  };
  // Without the orders from before, no order can be told new.
  if (!earlier_) return finish({LookUpOutcome::Unread});
  std::vector<std::string> own;
  for (const auto& order : orders_) own.push_back(order.id);
  lookUpOrder(tag, {*earlier_, std::move(own), lost_.record}, finish);
}

void OrderPaySession::price(const api::Tag& tag, std::function<void(bool)> done) {
  const Order* order = this->order();
  if (!order) return done(false);
  auto self = shared_from_this();
  readWholeOrder(tag, order->id, [self, id = order->id, done](std::optional<ReadOrder> read) {
    const Order* order = self->order();
    if (!read || !order || order->id != id) return done(false);
    done(self->on({.event = Event::Priced, .total = read->total}));
  });
}

OrderPaySession::Registration OrderPaySession::registrationFor(const Confirmation& form) const {
  if (registering_) return Registration::Wait;
  if (registeredFor(form)) return Registration::Registered;
  return registrationLost_ ? Registration::MayExist : Registration::Register;
}

std::optional<std::string> OrderPaySession::registeredFor(const Confirmation& form) const {
  for (const auto& registered : registrations_)
    if (registered.form.confirms(form)) return registered.id;
  return std::nullopt;
}

void OrderPaySession::reserve(const api::Tag& tag, Confirmation form,
                              std::function<void(const api::Tag&, api::Completion<std::optional<std::string>>)> send,
                              std::function<void(api::APIObjectPtr)> done) {
  if (registrationFor(form) != Registration::Register) return done(nullptr);
  registering_ = true;
  auto self = shared_from_this();
  send(tag, [self, form = std::move(form), done](std::optional<std::string> id, api::APIObjectPtr reply) {
    self->registering_ = false;
    OrderAnswer answer = orderAnswerOf(reply);
    // A "y" without its id tells no more than no answer: the registration may exist.
    if (answer == OrderAnswer::Made && (!id || id->empty())) answer = OrderAnswer::Unknown;
    if (answer == OrderAnswer::Unknown) self->registrationLost_ = true;
    if (answer == OrderAnswer::Made) self->registrations_.push_back({form, *id});
    done(reply);
  });
}

void OrderPaySession::confirmRegistered(const Confirmation& form, std::shared_ptr<model::OrderYuyuePost> item) {
  confirm(reservedConfirmation(form, std::move(item)));
  // The server has what the cart held.
  if (rowOf(form.record.road).empties == CartEmptied::FoodCart) deleteFoodCartRows(form.request.dishes);
}

const char* nameOf(OrderPaySession::State state) {
  switch (state) {
    case State::NothingSent: return "nothing sent";
    case State::ReadingEarlier: return "reading earlier orders";
    case State::RequestOut: return "request out";
    case State::Made: return "made";
    case State::Refused: return "refused";
    case State::Unknown: return "unknown";
    case State::LookingUp: return "looking up";
    case State::Found: return "found";
    case State::RuledOut: return "ruled out";
    case State::LedBack: return "led back";
    case State::HandedOff: return "handed off";
    case State::Paid: return "paid";
  }
  return "?";
}

const char* nameOf(OrderPaySession::Event event) {
  switch (event) {
    case Event::Confirm: return "confirm";
    case Event::Send: return "send";
    case Event::EarlierRead: return "earlier read";
    case Event::NotSent: return "not sent";
    case Event::Made: return "made";
    case Event::Refused: return "refused";
    case Event::NoAnswer: return "no answer";
    case Event::LookUp: return "look up";
    case Event::Found: return "found";
    case Event::RuledOut: return "ruled out";
    case Event::Unread: return "unread";
    case Event::Priced: return "priced";
    case Event::HandOff: return "hand off";
    case Event::ServicePaid: return "service paid";
  }
  return "?";
}

const char* nameOf(OrderPaySession::Step step) {
  switch (step) {
    case Step::Nothing: return "nothing";
    case Step::Wait: return "wait";
    case Step::LookUp: return "look up";
    case Step::Make: return "make";
    case Step::Price: return "price";
    case Step::Pay: return "pay";
    case Step::SayPaid: return "say paid";
    case Step::SayMade: return "say made";
    case Step::SayMayExist: return "say it may exist";
    case Step::SayMadeAsFirst: return "say made as first confirmed";
    case Step::SayOwnAmount: return "say its own amount";
  }
  return "?";
}

void tellOrderMayExist(kit::QUVC& screen) { tellWithOrderList(screen, kOrderMayExistText); }

void tellOrderExists(kit::QUVC& screen, const std::string& text) { tellWithOrderList(screen, text); }

}  // namespace shop
