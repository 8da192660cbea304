#include "shop/order_pay_session.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/log.h"
#include "base/notification_center.h"
#include "kit/screens.h"
#include "shop/my_cart_tvc.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using Reply = std::function<void(const nlohmann::json& reply)>;
using State = OrderPaySession::State;
using Event = OrderPaySession::Event;

constexpr std::int32_t kPage = 20;
// Pages of the order list (or of an order's lines) read at most, past which a list that never reaches
// an earlier order is taken for one that cannot be read.
constexpr std::int32_t kMostPages = 50;

bool isSettledState(State state) {
  return state != State::ReadingEarlier && state != State::RequestOut && state != State::LookingUp;
}

// The reply of one page of a member's request, or null when none came back to read.
void askPage(const api::Tag& tag, const char* path, base::Fields fields, Reply done) {
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, path, fields, [done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        done(error ? nlohmann::json() : reply);
      });
}

void askOrderPage(const api::Tag& tag, std::int32_t page, Reply done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(nlohmann::json());
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kPage);
  fields["id"] = *memberId;
  askPage(tag, "order/orders", std::move(fields), std::move(done));
}

// The whole detail of an order, its lines page after page; nullopt when any page cannot be read whole.
void readWholeOrder(const api::Tag& tag, std::string id, std::int32_t page, ReadOrder sofar,
                    std::function<void(std::optional<ReadOrder>)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(std::nullopt);
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kPage);
  fields["memberid"] = *memberId;
  fields["order_id"] = id;
  askPage(tag, "order/order_detail", std::move(fields),
          [tag, id, page, sofar = std::move(sofar), done](const nlohmann::json& reply) mutable {
            auto read = readOrderOf(reply);
            if (!read || page >= kMostPages) return done(std::nullopt);
            size_t lines = read->lines.size();
            // The first page tells the order; the later ones only add lines.
            if (page == 0) {
              sofar = std::move(*read);
            } else {
              sofar.lines.insert(sofar.lines.end(), read->lines.begin(), read->lines.end());
            }
            // A full page of lines may have more after it.
            if (lines == kPage) return readWholeOrder(tag, id, page + 1, std::move(sofar), done);
            done(std::move(sofar));
          });
}

// What a look-up found.
enum class Outcome { Found, RuledOut, Unread };
struct Result {
  Outcome outcome;
  std::optional<OrderPaySession::Order> order{};
};

// One look-up: the list read page by page down to the orders there before the first request, then the
// new ones read one by one.
struct LookUp {
  api::Tag tag;
  std::vector<std::string> earlier;
  OrderRecord wanted;
  std::function<void(Result)> done;
  std::vector<ListedOrder> read{};   // every entry read, in the order read
  std::vector<ListedOrder> fresh{};  // the new ones
  std::optional<OrderPaySession::Order> same{};
  bool unsure = false;  // a new order read but not told apart, or two that match
};

void judgeFrom(const std::shared_ptr<LookUp>& look, size_t next) {
  if (next == look->fresh.size()) {
    if (look->unsure) return look->done({Outcome::Unread});
    if (look->same) return look->done({Outcome::Found, look->same});
    return look->done({Outcome::RuledOut});
  }
  readWholeOrder(look->tag, look->fresh[next].id, 0, {}, [look, next](std::optional<ReadOrder> order) {
    const ListedOrder& listed = look->fresh[next];
    OrderMatch match = order ? matchOf(*order, listed.count, look->wanted) : OrderMatch::Unknown;
    if (match == OrderMatch::Unknown) look->unsure = true;
    if (match == OrderMatch::Same) {
      // Two orders that are both, in full, what the member confirms: which is this one cannot be told.
      if (look->same) look->unsure = true;
      look->same = OrderPaySession::Order{listed.id, order->total, look->wanted, order->status};
    }
    judgeFrom(look, next + 1);
  });
}

void gathered(const std::shared_ptr<LookUp>& look) {
  // A list that is not newest first says nothing of which orders are new.
  if (!readsNewestFirst(look->read, look->earlier)) return look->done({Outcome::Unread});
  for (const auto& order : look->read) {
    if (std::find(look->earlier.begin(), look->earlier.end(), order.id) != look->earlier.end()) break;
    look->fresh.push_back(order);
  }
  judgeFrom(look, 0);
}

void gatherFrom(const std::shared_ptr<LookUp>& look, std::int32_t page) {
  askOrderPage(look->tag, page, [look, page](const nlohmann::json& reply) {
    auto listed = listedOrdersOf(reply, false);
    if (!listed) {
      // The server's "n" after a full page is the list's end, as every list screen takes it; anything
      // else not read whole leaves the question open.
      if (page > 0 && isListEnd(reply)) return gathered(look);
      return look->done({Outcome::Unread});
    }
    if (page >= kMostPages) return look->done({Outcome::Unread});
    bool metEarlier = false;
    for (auto& order : *listed) {
      metEarlier = metEarlier ||
                   std::find(look->earlier.begin(), look->earlier.end(), order.id) != look->earlier.end();
      look->read.push_back(std::move(order));
    }
    if (!metEarlier && listed->size() >= size_t(kPage)) return gatherFrom(look, page + 1);
    gathered(look);
  });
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
  askOrderPage(tag, 0, [self, stillWanted, send, done](const nlohmann::json& reply) {
    if (auto listed = listedOrdersOf(reply, true)) {
      std::vector<std::string> ids;
      for (auto& order : *listed) ids.push_back(std::move(order.id));
      self->earlier_ = std::move(ids);
    }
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
  auto finish = [self, done](Result result) {
    switch (result.outcome) {
      case Outcome::Found:
        self->on({Event::Found, result.order});
        break;
      case Outcome::RuledOut:
        self->on(Event::RuledOut);
        break;
      case Outcome::Unread:
        self->on(Event::Unread);
        break;
    }
    done();
  };
  // Without the orders from before, no order can be told new.
  if (!earlier_) return finish({Outcome::Unread});
  gatherFrom(std::make_shared<LookUp>(LookUp{tag, *earlier_, confirmation_.record, finish}), 0);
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
