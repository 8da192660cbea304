#pragma once

// One payment session per confirmation: what the member now confirms, the order made for it in
// explicit states, and the rule of payment. Every payment screen of a confirmation, and the points
// confirmation, observe its session; none keeps flags or a copy of the flow of its own. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "api/api_object.h"
#include "kit/base_screens.h"
#include "shop/order_judge.h"
#include "shop/order_roads.h"

namespace shop {

// The payment screen while another screen's order request (or look-up) for the same confirmation is out.
inline constexpr const char* kWaitingForOrderText = "等待订单生成...";
// An order request that got no answer, or an order the server tells too little of to be paid here.
inline constexpr const char* kOrderMayExistText = "网络异常，订单可能已生成，请到\"我的订单\"中查看，以免重复下单";
// A points order that a lost reply made, found in the order list.
inline constexpr const char* kPointsOrderFoundText = "订单已生成，可在\"我的订单\"里面查看";
// The order a lost reply made, found in the order list already paid (from "我的订单" meanwhile).
inline constexpr const char* kOrderPaidText = "订单已支付，可在\"我的订单\"里面查看";
// A reservation or a fuel-card application whose reply was lost: nothing tells whether it exists, so
// none is sent again.
inline constexpr const char* kReservationMayExistText = "网络异常，预约可能已提交，请勿重复预约";
inline constexpr const char* kApplicationMayExistText = "网络异常，申请可能已提交，请到\"我的加油卡\"中查看";

// How a request that makes something was answered: made; refused by the server (or never sent, as at
// the member check); or sent with no answer back (a broken or failed reply): what it made is unknown.
enum class OrderAnswer { Made, Refused, Unknown };
OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply);
// The same for an order request, whose "y" counts as made only when it names the order: one that does
// not tells no more than a lost reply.
OrderAnswer orderRequestAnswerOf(const api::APIObjectPtr& reply);

class OrderPaySession : public std::enable_shared_from_this<OrderPaySession> {
 public:
  enum class State {
    NothingSent,     // no order request yet
    ReadingEarlier,  // the member's orders before the first request are being read; the request waits
    RequestOut,      // the order request is out
    Made,            // its answer named the order
    Refused,         // the server refused it: nothing was made, a request may go again
    Unknown,         // no answer, or an order that cannot be told: it may exist
    LookingUp,       // the order list is being read for it
    Found,           // the look-up found it (paid or not: see Order::status)
    RuledOut,        // every new order clearly is another: nothing was made, a request may go again
    HandedOff,       // handed to a payment service
    Paid,            // found paid, or paid through a service
  };
  enum class Event {
    Send,         // a request for what the member now confirms is about to go
    EarlierRead,  // the earlier orders are read (or could not be): the request goes
    NotSent,      // the screen that would send it was left: it does not go
    Made,         // its answer named the order (Happening::order)
    Refused,      // the server refused it
    NoAnswer,     // it got no answer, or one naming no order
    NotShown,     // the order is not the one a screen now shows: its outcome for that is unknown
    LookUp,       // the look-up starts
    Found,        // the look-up found the order (Happening::order)
    RuledOut,     // every new order clearly is another
    Unread,       // the look-up could not tell
    HandOff,      // the order went to a payment service
    ServicePaid,  // the payment service paid it
  };

  // The order of the session, once one is named or found.
  struct Order {
    std::string id;
    base::Amount total;                 // its own total
    OrderRecord record;                 // what it is the order of
    PayStatus status = PayStatus::Unpaid;
    std::optional<std::string> said{};  // what the server said as it made it
  };
  struct Happening {
    Event event;
    std::optional<Order> order{};
  };

  // What a screen showing `shown` may do with the session's order.
  enum class Payable {
    Yes,           // it is the order of what the screen shows, at the amount shown, unpaid
    PaidAlready,   // it is, and it is paid
    Unsure,        // it is, but its payment status says neither paid nor unpaid
    NotThisOrder,  // it is the order of something else
    NoOrder,       // none is named or found
  };

  // A session in front of its first request; an unpaid order's session holds that order, made.
  OrderPaySession() = default;
  static std::shared_ptr<OrderPaySession> forUnpaidOrder(const std::string& orderId, base::Amount total);

  // What the member now confirms. A form that changes replaces it; every screen reads it from here.
  void confirm(Confirmation confirmation);
  const Confirmation& confirmation() const { return confirmation_; }

  State state() const { return state_; }
  const std::optional<Order>& order() const { return order_; }
  // The ids of the member's orders before the first request, once read.
  const std::optional<std::vector<std::string>>& earlierOrders() const { return earlier_; }

  // The one place where the state changes. A happening the state expects no such thing in is logged
  // and ignored (false), never guessed at.
  bool on(const Happening& happening);
  bool on(Event event) { return on(Happening{event}); }

  // The rule of payment: a screen hands an order to a payment service only when this says Yes for
  // what it shows.
  Payable payableFor(const OrderRecord& shown) const;

  // Sends the order request of what the member now confirms with the method chosen, reading the
  // earlier orders first while they are unknown (unread, they stay unknown and the request goes all the
  // same). When `stillWanted` says no once they are read, nothing goes and `done` gets no reply.
  void placeOrder(const api::Tag& tag, int payType, std::function<bool()> stillWanted, api::PayCall done);
  // After an unknown outcome: reads the order list (new orders since the first request, newest first)
  // and each new order's detail for the order of what the member now confirms.
  void lookUp(const api::Tag& tag, std::function<void()> done);
  // Runs `then` once no request or look-up is out (at once when none is).
  void whenSettled(std::function<void()> then);
  // Runs, also when no screen is left to see it, each time an order of the session comes to exist for
  // the session (made, or found): the takeaway's dishes leave the food cart.
  void onOrderExists(std::function<void(const std::string& orderId)> then) { orderExists_.push_back(std::move(then)); }

  // Whether no request or look-up is out.
  bool isSettled() const;

 private:
  void settle();
  // The order exists for the session: those waiting for it are told, once.
  void told(const Order& order);

  Confirmation confirmation_{};
  State state_ = State::NothingSent;
  State beforeSend_ = State::NothingSent;  // where a request that does not go leaves the session
  std::optional<Order> order_;
  std::optional<std::vector<std::string>> earlier_;
  std::vector<std::function<void()>> waiting_;
  std::vector<std::function<void(const std::string&)>> orderExists_;
  std::set<std::string> toldOf_;
};

const char* nameOf(OrderPaySession::State state);
const char* nameOf(OrderPaySession::Event event);

// Tells the member, when the screen is in front, that the order may exist, with "我的订单" to look.
void tellOrderMayExist(kit::QUVC& screen);

}  // namespace shop
