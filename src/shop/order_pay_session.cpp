#include "shop/order_pay_session.h"

#include <algorithm>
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

bool isSettledState(State state) {
  return state != State::ReadingEarlier && state != State::RequestOut && state != State::LookingUp;
}

}  // namespace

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
  session->order_ = Order{orderId, total, session->confirmation_.record};
  session->state_ = State::Made;
  return session;
}

void OrderPaySession::confirm(Confirmation confirmation) { confirmation_ = std::move(confirmation); }

bool OrderPaySession::isSettled() const { return isSettledState(state_); }

bool OrderPaySession::on(const Happening& happening) {
  const State from = state_;
  std::optional<State> to;
  auto in = [from](std::initializer_list<State> states) {
    return std::find(states.begin(), states.end(), from) != states.end();
  };
  switch (happening.event) {
    case Event::Send:
      if (in({State::NothingSent, State::Refused, State::RuledOut})) {
        beforeSend_ = from;
        to = earlier_ ? State::RequestOut : State::ReadingEarlier;
      }
      break;
    case Event::EarlierRead:
      if (in({State::ReadingEarlier})) to = State::RequestOut;
      break;
    case Event::NotSent:
      if (in({State::ReadingEarlier, State::RequestOut})) to = beforeSend_;
      break;
    case Event::Made:
      if (in({State::RequestOut}) && happening.order) to = State::Made;
      break;
    case Event::Refused:
      if (in({State::RequestOut})) to = State::Refused;
      break;
    case Event::NoAnswer:
      if (in({State::RequestOut})) to = State::Unknown;
      break;
    case Event::NotShown:
      if (in({State::Made, State::Found, State::HandedOff, State::Paid})) to = State::Unknown;
      break;
    case Event::LookUp:
      if (in({State::Unknown})) to = State::LookingUp;
      break;
    case Event::Found:
      if (in({State::LookingUp}) && happening.order)
        to = happening.order->status == PayStatus::Paid ? State::Paid : State::Found;
      break;
    case Event::RuledOut:
      if (in({State::LookingUp})) to = State::RuledOut;
      break;
    case Event::Unread:
      if (in({State::LookingUp})) to = State::Unknown;
      break;
    case Event::HandOff:
      if (in({State::Made, State::Found, State::HandedOff}) && order_ && order_->status == PayStatus::Unpaid)
        to = State::HandedOff;
      break;
    case Event::ServicePaid:
      if (in({State::HandedOff})) to = State::Paid;
      break;
  }
  if (!to) {
    base::debugLine(std::string("order session: ") + nameOf(happening.event) + " in " + nameOf(from) + " ignored");
    return false;
  }
  if (happening.event == Event::Made || happening.event == Event::Found) order_ = happening.order;
  if (happening.event == Event::ServicePaid) order_->status = PayStatus::Paid;
  state_ = *to;
  if (happening.event == Event::Made || happening.event == Event::Found) told(*order_);
  if (!isSettledState(from) && isSettled()) settle();
  return true;
}

OrderPaySession::Payable OrderPaySession::payableFor(const OrderRecord& shown) const {
  bool mine = order_ && order_->record == shown && order_->total == shown.total;
  switch (state_) {
    case State::Made:
    case State::Found:
    case State::HandedOff:
      if (!mine) return Payable::NotThisOrder;
      if (order_->status == PayStatus::Paid) return Payable::PaidAlready;
      return order_->status == PayStatus::Unpaid ? Payable::Yes : Payable::Unsure;
    case State::Paid:
      return mine ? Payable::PaidAlready : Payable::NotThisOrder;
    default:
      return Payable::NoOrder;
  }
}

void OrderPaySession::told(const Order& order) {
  if (!toldOf_.insert(order.id).second) return;
  for (const auto& then : orderExists_) then(order.id);
  // The cart's lines are the order's now.
  if (order.record.road == OrderRoad::Goods || order.record.road == OrderRoad::Points)
    base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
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
  auto self = shared_from_this();
  auto send = [self, tag, payType, done] {
    // The order is made for what the member confirms as it goes.
    Confirmation sent = self->confirmation_;
    bool sending = sendOrderRequest(
        tag, sent, payType,
        [self, sent, done](std::shared_ptr<model::OrderWeixinPayResp> weixin,
                           std::shared_ptr<model::OrderAlipayResp> alipay, api::APIObjectPtr reply) {
          switch (orderRequestAnswerOf(reply)) {
            case OrderAnswer::Made:
              self->on({Event::Made, Order{*reply->order_id, sent.record.total, sent.record, PayStatus::Unpaid,
                                           reply->infoText()}});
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
  if (state_ == State::RequestOut) return send();
  // The earlier orders never stop an order: unread, they only leave a lost one impossible to find.
  readEarlierOrders(tag, [self, stillWanted, send, done](std::optional<std::vector<std::string>> earlier) {
    if (earlier) self->earlier_ = std::move(earlier);
    if (!stillWanted()) {
      self->on(Event::NotSent);
      return done(nullptr, nullptr, nullptr);
    }
    self->on(Event::EarlierRead);
    send();
  });
}

void OrderPaySession::lookUp(const api::Tag& tag, std::function<void()> done) {
  if (!on(Event::LookUp)) return done();
  auto self = shared_from_this();
  auto finish = [self, done](LookUpResult result) {
    switch (result.outcome) {
      case LookUpOutcome::Found:
        self->on({Event::Found, Order{result.order->id, result.order->total, self->confirmation_.record,
                                      result.order->status}});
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
  lookUpOrder(tag, {*earlier_, {}, confirmation_.record}, finish);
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
    case State::HandedOff: return "handed off";
    case State::Paid: return "paid";
  }
  return "?";
}

const char* nameOf(OrderPaySession::Event event) {
  switch (event) {
    case Event::Send: return "send";
    case Event::EarlierRead: return "earlier read";
    case Event::NotSent: return "not sent";
    case Event::Made: return "made";
    case Event::Refused: return "refused";
    case Event::NoAnswer: return "no answer";
    case Event::NotShown: return "not shown";
    case Event::LookUp: return "look up";
    case Event::Found: return "found";
    case Event::RuledOut: return "ruled out";
    case Event::Unread: return "unread";
    case Event::HandOff: return "hand off";
    case Event::ServicePaid: return "service paid";
  }
  return "?";
}

void tellOrderMayExist(kit::QUVC& screen) {
  if (!screen.isOnScreen()) return;
  ui::ProgressHUD::dismiss();
  auto alert = ui::make<ui::AlertView>(std::string("提示"), std::string(kOrderMayExistText));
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

}  // namespace shop
