#include "shop/order_pay_session.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "base/log.h"
#include "base/notification_center.h"
#include "kit/screens.h"
#include "shop/order_lookup.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using Event = OrderPaySession::Event;
using Step = OrderPaySession::Step;
using Request = OrderPaySession::Request;
using Stage = OrderPaySession::Request::Stage;
using Order = OrderPaySession::Order;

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

// Points are held in hundredths, as prices are: whole points show as such.
std::string pointsText(base::Cents points) {
  return points % 100 == 0 ? std::to_string(points / 100) : base::centsText(points);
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

bool isOut(Stage stage) { return stage == Stage::ReadingEarlier || stage == Stage::Out || stage == Stage::LookingUp; }

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool paidAsMade(const Order& order) { return rowOf(order.madeFor.record.road).paidAsMade; }

}  // namespace

std::string orderAmountDiffersText(base::Cents own) {
  return "订单金额为" + base::yuanText(own) + "，与页面显示的金额不符，未支付。订单已生成，请到\"我的订单\"中查看";
}

std::string orderUnreadableText(const std::optional<std::string>& said, bool checking) {
  std::string text = "订单已生成，但未能读取订单详情";
  if (said) text += "（" + *said + "）";
  text += checking ? "，无法确认是否已支付，未再次下单或支付" : "，未支付";
  return text + "，请到\"我的订单\"中查看";
}

std::string pointsUnreadableText(const std::optional<std::string>& said) {
  return "未能读取商品积分" + (said ? "（" + *said + "）" : std::string()) + "，未兑换，请稍后再试";
}

std::string pointsTakenText(const std::optional<std::string>& said, base::Cents points) {
  return said.value_or("兑换成功") + "，扣除" + pointsText(points) + "积分";
}

std::string pointsMadeAsFirstText(std::optional<base::Cents> points) {
  if (!points) return kOrderMadeAsFirstText;
  return "订单已按您之前确认的内容生成，扣除" + pointsText(*points) + "积分，未按当前内容修改，请到\"我的订单\"中查看";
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
  session->orders_.push_back({.id = orderId, .madeFor = session->confirmation_, .total = total});
  return session;
}

void OrderPaySession::confirm(Confirmation confirmation) {
  // The same again keeps the requests already sent for it.
  if (confirmation.confirms(confirmation_)) return;
  on({.event = Event::Confirm, .confirmation = std::move(confirmation)});
}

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

const OrderPaySession::Order* OrderPaySession::orderOf(const Confirmation& shown) const {
  auto i = orderFor(shown);
  return i ? &orders_[*i] : nullptr;
}

const OrderPaySession::Order* OrderPaySession::orderRepeated(const Confirmation& shown) const {
  if (rowOf(shown.record.road).repeat == Repeat::MakesNew) return nullptr;
  auto repeat = repeatOf(shown);
  if (!repeat) return nullptr;
  for (size_t i = orders_.size(); i-- > 0;)
    if (orders_[i].madeFor.record.road == shown.record.road && repeatOf(orders_[i].madeFor) == repeat)
      return &orders_[i];
  return nullptr;
}

std::optional<size_t> OrderPaySession::requestOut() const {
  for (size_t i = 0; i < requests_.size(); ++i)
    if (requests_[i].stage == Stage::ReadingEarlier || requests_[i].stage == Stage::Out) return i;
  return std::nullopt;
}

std::optional<size_t> OrderPaySession::lostRequest() const {
  for (size_t i = 0; i < requests_.size(); ++i) {
    Stage stage = requests_[i].stage;
    if (stage == Stage::Lost || stage == Stage::Unread || stage == Stage::LookingUp) return i;
  }
  return std::nullopt;
}

bool OrderPaySession::isLookingUp() const {
  auto lost = lostRequest();
  return lost && requests_[*lost].stage == Stage::LookingUp;
}

bool OrderPaySession::isSettled() const {
  for (const auto& request : requests_)
    if (isOut(request.stage)) return false;
  for (const auto& order : orders_)
    if (order.reading) return false;
  for (const auto& registration : registrations_)
    if (registration.stage == Registration::Stage::Out) return false;
  return true;
}

bool OrderPaySession::on(const Happening& happening) {
  const bool settled = isSettled();
  bool known = false;  // the happening found what it is of
  std::optional<size_t> fresh;  // an order new to the session
  // What the happening can be of: the request out, the lost one, the order it names.
  auto named = orderNamed(happening.orderId);
  Order* order = named ? &orders_[*named] : nullptr;
  auto outAt = requestOut(), lostAt = lostRequest();
  Request* out = outAt ? &requests_[*outAt] : nullptr;
  Request* lost = lostAt ? &requests_[*lostAt] : nullptr;
  switch (happening.event) {
    case Event::Confirm:
      if (!happening.confirmation) break;
      confirmation_ = *happening.confirmation;
      known = true;
      break;
    case Event::Send:
      // One request at a time, and none while a lost one may have made its order.
      if (out || lost) break;
      requests_.push_back({confirmation_, earlier_ ? Stage::Out : Stage::ReadingEarlier});
      known = true;
      break;
    case Event::EarlierRead:
      if (!out || out->stage != Stage::ReadingEarlier) break;
      if (happening.earlier) earlier_ = happening.earlier;
      out->stage = Stage::Out;
      known = true;
      break;
    case Event::NotSent:
      if (!out) break;
      requests_.erase(requests_.begin() + (out - requests_.data()));
      known = true;
      break;
    case Event::Made: {
      if (!out || out->stage != Stage::Out || happening.orderId.empty()) break;
      known = true;
      const OrderRoadRow& row = rowOf(out->sentFor.record.road);
      if (order) {
        if (order->madeFor.confirms(out->sentFor)) {
          out->stage = Stage::Made;
        } else if (row.repeat == Repeat::LeadsBack) {
          // The server keeps the order it made for an earlier confirmation.
          out->stage = Stage::LedBack;
        } else {
          // A server that makes a new order for each request cannot name an earlier one: which order
          // this is cannot be told.
          out->stage = Stage::Lost;
        }
        break;
      }
      out->stage = Stage::Made;
      Order made{.id = happening.orderId, .madeFor = out->sentFor, .said = happening.said};
      // Whose order it is, by where it came from, never by what its free text says. A registration's
      // order is the session's own. An order that was among the earlier ones was there before this
      // request (a server that leads repeats back names the order the lines are in, made on this phone
      // before or on another): it is never the member's purchase here. One the earlier orders do not hold
      // was made by this request, when they are known whole: fewer than a page, or the list read again
      // shows it among the orders since.
      const bool among = earlier_ && contains(*earlier_, happening.orderId);
      const bool whole = earlier_ && earlier_->size() < size_t(kOrderPage);
      if (row.registers) {
      } else if (among || (earlier_ && happening.newSince == false)) {
        made.before = true;
      } else if (!whole && happening.newSince != true && row.repeat == Repeat::LeadsBack &&
                 !out->sentFor.record.lines.empty()) {
        // Where it came from cannot be told: it is the member's only once its detail shows it is what
        // was sent. A screen told no lines shows nothing to judge by but its amount, which is checked
        // before any hand-off.
        made.match.reset();
      }
      orders_.push_back(std::move(made));
      fresh = orders_.size() - 1;
      break;
    }
    case Event::Refused:
      if (!out || out->stage != Stage::Out) break;
      out->stage = Stage::Refused;
      known = true;
      break;
    case Event::NoAnswer:
      if (!out || out->stage != Stage::Out) break;
      out->stage = Stage::Lost;
      known = true;
      break;
    case Event::LookUp:
      if (!lost || lost->stage == Stage::LookingUp) break;
      lost->stage = Stage::LookingUp;
      known = true;
      break;
    case Event::Found: {
      // The look-up never judges the session's own orders, so a found one is new to it.
      if (!lost || lost->stage != Stage::LookingUp || happening.orderId.empty() || order || !happening.read) break;
      lost->stage = Stage::Found;
      const ReadOrder& read = *happening.read;
      orders_.push_back({.id = happening.orderId,
                         .madeFor = lost->sentFor,
                         .total = read.total,
                         .status = read.status,
                         .found = true,
                         .read = true,
                         .points = read.points});
      fresh = orders_.size() - 1;
      known = true;
      break;
    }
    case Event::RuledOut:
    case Event::Unread:
      if (!lost || lost->stage != Stage::LookingUp) break;
      lost->stage = happening.event == Event::RuledOut ? Stage::RuledOut : Stage::Unread;
      known = true;
      break;
    case Event::Reading:
      if (!order || order->reading) break;
      order->reading = true;
      known = true;
      break;
    case Event::Read: {
      if (!order || !order->reading) break;
      order->reading = false;
      known = true;
      if (!happening.read) {
        order->readFailure = happening.answered ? Order::ReadFailure::NotWhole : Order::ReadFailure::NoAnswer;
        order->readSaid = happening.answered ? happening.said : std::nullopt;
        break;
      }
      const ReadOrder& detail = *happening.read;
      order->readFailure = Order::ReadFailure::None;
      order->readSaid.reset();
      order->read = true;
      order->status = detail.status;
      order->paymentUnknown = false;
      if (detail.total) order->total = detail.total;
      if (detail.points) order->points = detail.points;
      // Whether it is what was sent, the amount aside: the amount decides whether it is paid here.
      if (!order->match) {
        ReadOrder told = detail;
        OrderRecord sent = order->madeFor.record;
        told.total = sent.total = 0;
        order->match = matchOf(told, std::nullopt, sent);
      }
      break;
    }
    case Event::Priced:
      if (!order || !happening.total) break;
      order->total = happening.total;
      known = true;
      break;
    case Event::HandOff:
      if (!order || order->status != PayStatus::Unpaid) break;
      order->paymentUnknown = true;
      known = true;
      break;
    case Event::ServicePaid:
    case Event::ServiceCancelled:
      if (!order) break;
      if (happening.event == Event::ServicePaid) order->status = PayStatus::Paid;
      order->paymentUnknown = false;
      known = true;
      break;
  }
  if (!known) {
    base::debugLine(std::string("order session: ") + nameOf(happening.event) + " of nothing it can be of, ignored");
    return false;
  }
  if (fresh) told(orders_[*fresh]);
  if (!settled && isSettled()) settle();
  return true;
}

const OrderPaySession::Order* OrderPaySession::orderToRead(const Confirmation& shown) const {
  for (const auto& order : orders_)
    if (order.paymentUnknown) return &order;
  if (const Order* own = orderOf(shown)) return own;
  return orderRepeated(shown);
}

std::optional<OrderPaySession::Step> OrderPaySession::purchaseDone(const Order* own) const {
  // One confirmation is one purchase: once an order of the member's is paid, or may be, every form of the
  // session says so, its own order unpaid or not. An order paid as it is made is the road's own story.
  for (const auto& order : orders_)
    if (isMine(order) && !paidAsMade(order) && order.status == PayStatus::Paid)
      return &order == own ? Step::SayPaid : Step::SayFirstPaid;
  for (const auto& order : orders_)
    if (isMine(order) && !paidAsMade(order) && order.status == PayStatus::Unknown) return Step::SayPaymentUntold;
  return std::nullopt;
}

OrderPaySession::Step OrderPaySession::stepOfOrder(const Order& order, const Confirmation& shown, int method) const {
  if (order.before) return Step::SayOrderedBefore;
  if (!order.match) return Step::Read;
  if (*order.match != OrderMatch::Same) return Step::SayMadeElsewhere;
  // An order paid as it is made: made or found, whatever its status says, it exists.
  if (paidAsMade(order)) return !order.found && !order.read && !order.readFailed() ? Step::Read : Step::SayMade;
  if (order.status == PayStatus::Paid) return Step::SayPaid;
  if (order.status != PayStatus::Unpaid) return Step::SayPaymentUntold;
  if (!order.total) {
    // Alipay's answer to paying it by its id tells its amount, and nothing is handed on at another.
    if (method == kPayTypeAlipay) return Step::Pay;
    return order.read ? Step::SayAmountUnknown : Step::Read;
  }
  if (*order.total != shown.record.total) return Step::SayOwnAmount;
  return Step::Pay;
}

OrderPaySession::Step OrderPaySession::next(const Confirmation& shown, int method) const {
  // A screen of what the member confirmed before no longer speaks for the member.
  if (!shown.confirms(confirmation_)) return Step::Nothing;
  if (!isSettled()) return Step::Wait;
  // A lost request's order may exist: it is looked for as what it was sent for before anything else.
  if (lostRequest()) return Step::LookUp;
  // So is an order whose payment went where no result comes back from.
  for (const auto& order : orders_)
    if (order.paymentUnknown) return Step::Check;
  const Order* own = orderOf(shown);
  if (auto done = purchaseDone(own)) return *done;
  if (own) return stepOfOrder(*own, shown, method);
  // What the server would do with this request, the session knows already.
  if (const Order* repeated = orderRepeated(shown)) {
    if (repeated->before) return Step::SayOrderedBefore;
    if (!repeated->match) return Step::Read;
    if (*repeated->match != OrderMatch::Same) return Step::SayMadeElsewhere;
    if (paidAsMade(*repeated) && !repeated->found && !repeated->read && !repeated->readFailed()) return Step::Read;
    return Step::SayMadeAsFirst;
  }
  for (size_t i = requests_.size(); i-- > 0;) {
    if (!requests_[i].sentFor.confirms(shown)) continue;
    if (requests_[i].stage == Stage::LedBack) return Step::SayMadeAsFirst;
    break;
  }
  return Step::Make;
}

OrderPaySession::Step OrderPaySession::after(Step taken, const Confirmation& shown, int method) const {
  Step step = next(shown, method);
  // An answer that left the question as it was is said, never asked again unasked.
  if (step == taken) {
    // A read that was answered but not whole tells that the order exists; one that got no answer, that
    // the network failed.
    const Order* read = taken == Step::Check || taken == Step::Read ? orderToRead(shown) : nullptr;
    const bool answered = read && read->readFailure == Order::ReadFailure::NotWhole;
    switch (taken) {
      case Step::Make: return Step::SayRefused;
      case Step::LookUp: return Step::SayMayExist;
      case Step::Check: return answered ? Step::SayUnreadable : Step::SayMayBePaid;
      case Step::Read: return answered ? Step::SayUnreadable : Step::SayReadFailed;
      case Step::Pay: return Step::HandOn;
      default: break;
    }
  }
  // A request with no answer: its order may exist, and the next tap looks.
  if (taken == Step::Make && step == Step::LookUp) return Step::SayMayExist;
  return step;
}

void OrderPaySession::told(const Order& order) {
  const OrderRoadRow& row = rowOf(order.madeFor.record.road);
  // The cart's lines are the order's now; a reservation's dishes left the cart as it was registered.
  if (row.empties == CartEmptied::ServerCart) base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
  if (row.empties == CartEmptied::FoodCart && !row.registers && !order.before)
    deleteFoodCartRows(order.madeFor.request.dishes);
  // An order paid as it is made takes the member's points; a reply that names it has the member read
  // again already (the api does, on any "y" of a payment), one found after a lost reply has not.
  if (order.found && row.paidAsMade) {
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
  if (requests_[*requestOut()].stage == Stage::Out) return send(tag, payType, std::move(stillWanted), std::move(done));
  auto self = shared_from_this();
  // The earlier orders never stop an order: unread, they only leave a lost one impossible to find.
  readEarlierOrders(tag, [self, tag, payType, stillWanted, done](std::optional<std::vector<std::string>> earlier) {
    if (!self->on({.event = Event::EarlierRead, .earlier = std::move(earlier)})) return done(nullptr, nullptr, nullptr);
    self->send(tag, payType, stillWanted, done);
  });
}

void OrderPaySession::send(const api::Tag& tag, int payType, std::function<bool()> stillWanted, api::PayCall done) {
  auto self = shared_from_this();
  // Whatever goes after a read goes only while the member still wants it.
  auto notSent = [self, done] {
    self->on(Event::NotSent);
    done(nullptr, nullptr, nullptr);
  };
  const Confirmation sentFor = requests_[*requestOut()].sentFor;
  // Still wanted for the form it was sent for: a confirmation that changed meanwhile sends nothing for
  // the form it changed away from, and the next tap decides for the form shown.
  auto wanted = [self, sentFor, stillWanted] { return self->confirmation_.confirms(sentFor) && stillWanted(); };
  if (!wanted()) return notSent();
  auto go = [self, tag, payType, sentFor, notSent, done] {
    // The order is made for what the member confirmed as it went.
    bool sending = sendOrderRequest(
        tag, sentFor, payType,
        [self, tag, done](std::shared_ptr<model::OrderWeixinPayResp> weixin,
                          std::shared_ptr<model::OrderAlipayResp> alipay, api::APIObjectPtr reply) {
          switch (orderRequestAnswerOf(reply)) {
            case OrderAnswer::Made: {
              auto made = [self, done, weixin, alipay, reply](std::optional<bool> newSince) {
                self->on({.event = Event::Made, .orderId = *reply->order_id, .said = reply->infoText(),
                          .newSince = newSince});
                done(weixin, alipay, reply);
              };
              // Under a full page of earlier orders more may lie: whether a leads-back server's order is
              // new since, the list read again tells.
              if (self->tellsNewSince(*reply->order_id))
                return readWhetherNew(tag, *self->earlier_, *reply->order_id, made);
              return made(std::nullopt);
            }
            case OrderAnswer::Refused:
              self->on(Event::Refused);
              break;
            case OrderAnswer::Unknown:
              self->on(Event::NoAnswer);
              break;
          }
          done(std::move(weixin), std::move(alipay), std::move(reply));
        });
    if (!sending) notSent();
  };
  if (!sentFor.points || !sentFor.request.cart) return go();
  // The server takes the points as it makes the order, with no payment to stop it: the points of the
  // lines as it holds them now must be the ones the member confirmed, or nothing goes.
  api::APIClient::sharedClient().cartListWithTag(
      tag, true, [self, sentFor, wanted, go, notSent, done](api::ListOf<model::Cart> held, api::APIObjectPtr reply) {
        if (!wanted()) return notSent();
        if (pointsHeld(held, *sentFor.request.cart) == sentFor.points) return go();
        // Read whole, the points differ; answered but not whole, they could not be read (the server's
        // own text, where it gave one); with no answer, the network failed.
        api::APIObjectPtr said = api::APIObject::infoWithErrorMessage(kPointsChangedText);
        if (!held && reply && reply->isFailureWithoutAnswer()) {
          said = reply;
        } else if (!held) {
          auto text = reply && !reply->isSuccess() ? reply->infoText() : std::nullopt;
          said = api::APIObject::infoWithErrorMessage(pointsUnreadableText(text));
        }
        // Nothing went: the server made nothing.
        self->on(Event::Refused);
        done(nullptr, nullptr, said);
      });
}

void OrderPaySession::lookUp(const api::Tag& tag, std::function<void()> done) {
  if (!on(Event::LookUp)) return done();
  auto self = shared_from_this();
  auto finish = [self, done](LookUpResult result) {
    switch (result.outcome) {
      case LookUpOutcome::Found:
        self->on({.event = Event::Found, .orderId = result.order->id, .read = result.order->order});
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
  lookUpOrder(tag, {*earlier_, std::move(own), requests_[*lostRequest()].sentFor.record}, finish);
}

void OrderPaySession::read(const api::Tag& tag, const Confirmation& shown, std::function<void()> done) {
  const Order* order = orderToRead(shown);
  if (!order || !on({.event = Event::Reading, .orderId = order->id})) return done();
  auto self = shared_from_this();
  readWholeOrder(tag, order->id, [self, id = order->id, done](DetailRead read) {
    self->on({.event = Event::Read, .orderId = id, .read = std::move(read.order), .said = read.said,
              .answered = read.answered});
    done();
  });
}

bool OrderPaySession::tellsNewSince(const std::string& id) const {
  auto out = requestOut();
  if (!out || !earlier_ || earlier_->size() < size_t(kOrderPage) || contains(*earlier_, id) || orderNamed(id))
    return false;
  const OrderRoadRow& row = rowOf(requests_[*out].sentFor.record.road);
  return row.repeat == Repeat::LeadsBack && !row.registers;
}

OrderPaySession::Registering OrderPaySession::registrationFor(const Confirmation& form) const {
  bool lost = false;
  for (const auto& registration : registrations_) {
    if (registration.stage == Registration::Stage::Out) return Registering::Wait;
    lost = lost || registration.stage == Registration::Stage::Lost;
  }
  // A registration waits for whatever else is out, and for the read of a payment nobody has seen the
  // result of, as an order request does.
  if (!isSettled()) return Registering::Wait;
  for (const auto& order : orders_)
    if (order.paymentUnknown) return Registering::Check;
  if (auto done = purchaseDone(orderOf(form))) {
    if (*done == Step::SayPaid) return Registering::Paid;
    return *done == Step::SayFirstPaid ? Registering::FirstPaid : Registering::MayBePaid;
  }
  if (registeredFor(form)) return Registering::Registered;
  return lost ? Registering::MayExist : Registering::Register;
}

std::optional<std::string> OrderPaySession::registeredFor(const Confirmation& form) const {
  for (const auto& registration : registrations_)
    if (registration.stage == Registration::Stage::Registered && registration.form.confirms(form))
      return registration.id;
  return std::nullopt;
}

void OrderPaySession::reserve(const api::Tag& tag, Confirmation form,
                              std::function<void(const api::Tag&, api::Completion<std::optional<std::string>>)> send,
                              std::function<void(api::APIObjectPtr)> done) {
  if (registrationFor(form) != Registering::Register) return done(nullptr);
  registrations_.push_back({std::move(form)});
  size_t at = registrations_.size() - 1;
  auto self = shared_from_this();
  send(tag, [self, at, done](std::optional<std::string> id, api::APIObjectPtr reply) {
    OrderAnswer answer = orderAnswerOf(reply);
    // A "y" without its id tells no more than no answer: the registration may exist.
    if (answer == OrderAnswer::Made && (!id || id->empty())) answer = OrderAnswer::Unknown;
    Registration& registration = self->registrations_[at];
    switch (answer) {
      case OrderAnswer::Made:
        registration.stage = Registration::Stage::Registered;
        registration.id = *id;
        break;
      case OrderAnswer::Refused:
        registration.stage = Registration::Stage::Refused;
        break;
      case OrderAnswer::Unknown:
        registration.stage = Registration::Stage::Lost;
        break;
    }
    // The answer decides first (a submit kept meanwhile may register anew); whatever waited goes on
    // once nothing is out.
    done(reply);
    if (self->isSettled()) self->settle();
  });
}

void OrderPaySession::confirmRegistered(const Confirmation& form, std::shared_ptr<model::OrderYuyuePost> item) {
  confirm(reservedConfirmation(form, std::move(item)));
  // The server has what the cart held.
  if (rowOf(form.record.road).empties == CartEmptied::FoodCart) deleteFoodCartRows(form.request.dishes);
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
    case Event::Reading: return "reading";
    case Event::Read: return "read";
    case Event::Priced: return "priced";
    case Event::HandOff: return "hand off";
    case Event::ServicePaid: return "service paid";
    case Event::ServiceCancelled: return "service cancelled";
  }
  return "?";
}

const char* nameOf(OrderPaySession::Step step) {
  switch (step) {
    case Step::Nothing: return "nothing";
    case Step::Wait: return "wait";
    case Step::LookUp: return "look up";
    case Step::Check: return "check";
    case Step::Make: return "make";
    case Step::Read: return "read";
    case Step::Pay: return "pay";
    case Step::SayPaid: return "say paid";
    case Step::SayMade: return "say made";
    case Step::SayMayExist: return "say it may exist";
    case Step::SayMadeAsFirst: return "say made as first confirmed";
    case Step::SayOwnAmount: return "say its own amount";
    case Step::SayFirstPaid: return "say the first is paid";
    case Step::SayMayBePaid: return "say it may be paid";
    case Step::SayPaymentUntold: return "say its payment could not be told";
    case Step::SayMadeElsewhere: return "say made elsewhere";
    case Step::SayOrderedBefore: return "say ordered before";
    case Step::SayAmountUnknown: return "say its amount is unknown";
    case Step::SayRefused: return "say refused";
    case Step::SayReadFailed: return "say the read failed";
    case Step::SayUnreadable: return "say its detail could not be read";
    case Step::HandOn: return "hand on";
  }
  return "?";
}

void SessionScreen::made(const std::optional<std::string>& text) {
  tellOrderExists(screen(), text.value_or(kPointsOrderFoundText));
}

void takeStep(SessionScreen& screen, std::optional<Step> answered, std::optional<std::string> info) {
  kit::QUVC& vc = screen.screen();
  screen.stepping_ = false;
  // A screen the member has left acts and says no more: what it made waits in the order list.
  if (!vc.isOnScreen()) return;
  const auto& session = screen.session();
  const Confirmation& shown = screen.shown();
  const int method = screen.method();
  const Step step = answered ? session->after(*answered, shown, method) : session->next(shown, method);
  // Held strongly by the one-shot work of the step, weakly by a wait that may never end.
  std::shared_ptr<SessionScreen> self(ui::shared(&vc), &screen);
  api::Tag tag(ui::shared(&vc));
  auto busy = [&](const char* text) {
    screen.stepping_ = true;
    ui::ProgressHUD::showWithStatus(text);
  };
  // What an answer leads to goes on with the text of the answer that started the run.
  auto then = [self, info](Step taken) { return [self, taken, info] { takeStep(*self, taken, info); }; };
  const Order* own = session->orderOf(shown);
  switch (step) {
    case Step::Nothing:
      return;
    case Step::Wait: {
      busy(session->isLookingUp() ? screen.busyText() : kWaitingForOrderText);
      std::weak_ptr<SessionScreen> weak = self;
      return session->whenSettled([weak] {
        if (auto self = weak.lock()) takeStep(*self);
      });
    }
    case Step::LookUp:
      busy(screen.busyText());
      return session->lookUp(tag, then(Step::LookUp));
    case Step::Check:
    case Step::Read:
      busy(screen.busyText());
      return session->read(tag, shown, then(step));
    case Step::Make:
      busy(screen.busyText());
      return session->placeOrder(
          tag, method,
          [self, sent = shown] {
            // Still on screen, and still showing what it sent.
            if (!self->screen().isOnScreen()) return false;
            auto now = self->asItStands();
            return now && now->confirms(sent);
          },
          [self](std::shared_ptr<model::OrderWeixinPayResp> weixin, std::shared_ptr<model::OrderAlipayResp> alipay,
                 api::APIObjectPtr reply) {
            self->stepping_ = false;
            // Nothing went: the next tap decides for what the screen shows then.
            if (!reply) {
              if (self->screen().isOnScreen()) ui::ProgressHUD::dismiss();
              return;
            }
            self->keep(std::move(weixin), std::move(alipay), reply);
            takeStep(*self, Step::Make, reply->infoText());
          });
    case Step::Pay:
      return screen.pay(answered.has_value(), info);
    case Step::HandOn:
      return screen.handOn(info);
    case Step::SayPaid:
      return tellOrderExists(vc, kOrderPaidText);
    case Step::SayMade: {
      // What the server took, as the order's detail tells it; unread, what it said as it made it.
      if (own->found) return screen.made(std::string(kPointsOrderFoundText));
      return screen.made(own->points ? pointsTakenText(own->said, *own->points) : own->said);
    }
    case Step::SayMayExist:
      return tellOrderMayExist(vc);
    case Step::SayMadeAsFirst: {
      const Order* first = session->orderRepeated(shown);
      bool points = rowOf(shown.record.road).paidAsMade;
      return tellOrderExists(vc, points ? pointsMadeAsFirstText(first ? first->points : std::nullopt)
                                        : std::string(kOrderMadeAsFirstText));
    }
    case Step::SayOwnAmount:
      return tellOrderExists(vc, orderAmountDiffersText(*own->total));
    case Step::SayFirstPaid:
      return tellOrderExists(vc, kFirstOrderPaidText);
    case Step::SayMayBePaid:
      return tellOrderExists(vc, kOrderMayBePaidText);
    case Step::SayPaymentUntold:
      return tellOrderExists(vc, kOrderPaymentUntoldText);
    case Step::SayUnreadable: {
      const Order* unread = session->orderToRead(shown);
      return tellOrderExists(vc, orderUnreadableText(unread ? unread->readSaid : std::nullopt,
                                                     answered == Step::Check));
    }
    case Step::SayMadeElsewhere:
      return tellOrderExists(vc, kOrderMadeElsewhereText);
    case Step::SayOrderedBefore:
      return tellOrderExists(vc, kOrderedBeforeText);
    case Step::SayAmountUnknown:
      return tellOrderExists(vc, kOrderAmountUnknownText);
    case Step::SayRefused:
      return ui::ProgressHUD::showErrorWithStatus(info);
    case Step::SayReadFailed:
      return ui::ProgressHUD::showErrorWithStatus(std::string(api::kNetworkFailureText));
  }
}

void tellOrderMayExist(kit::QUVC& screen) { tellWithOrderList(screen, kOrderMayExistText); }

void tellOrderExists(kit::QUVC& screen, const std::string& text) { tellWithOrderList(screen, text); }

}  // namespace shop
