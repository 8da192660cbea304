#pragma once

// One payment session per confirmation: what the member now confirms, every order the session made or
// found with the confirmation it was made for, the registrations of a table or booking form, and the one
// decision of what a tap does. Every payment screen of a confirmation, the points confirmation and the
// reservation forms observe their session; none keeps flags or a copy of the flow of its own. Main thread
// only.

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
// A request the server led back to the order it made for what the member confirmed before the form
// changed: that order stands as it was made, and nothing is paid for what the screen shows now.
inline constexpr const char* kOrderMadeAsFirstText =
    "订单已按您之前确认的内容生成，未按当前内容修改，请到\"我的订单\"中查看";
// The points of the lines as the server holds them are not the points the confirmation shows.
inline constexpr const char* kPointsChangedText = "商品积分已变动，未兑换，请返回购物车查看";
// A reservation or a fuel-card application whose reply was lost: nothing tells whether it exists, so
// none is sent again.
inline constexpr const char* kReservationMayExistText = "网络异常，预约可能已提交，请勿重复预约";
inline constexpr const char* kApplicationMayExistText = "网络异常，申请可能已提交，请到\"我的加油卡\"中查看";

// A made order whose own amount, as the server made it, is not the amount the screen shows.
std::string orderAmountDiffersText(base::Cents own);
// A points order made: what the server said, and the points it took (in hundredths).
std::string pointsTakenText(const std::optional<std::string>& said, base::Cents points);

// How a request that makes something was answered: made; refused by the server (or never sent, as at
// the member check); or sent with no answer back (a broken or failed reply): what it made is unknown.
enum class OrderAnswer { Made, Refused, Unknown };
OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply);
// The same for an order request, whose "y" counts as made only when it names the order: one that does
// not tells no more than a lost reply.
OrderAnswer orderRequestAnswerOf(const api::APIObjectPtr& reply);

class OrderPaySession : public std::enable_shared_from_this<OrderPaySession> {
 public:
  // Where the session stands for what the member now confirms.
  enum class State {
    NothingSent,     // no order request for it
    ReadingEarlier,  // the member's orders before the first request are being read; the request waits
    RequestOut,      // an order request is out (for what the member confirmed as it went)
    Made,            // its answer named the order of what the member now confirms
    Refused,         // the server refused it, or it was stopped before it went: a request may go again
    Unknown,         // a request got no answer, or one naming no order: its order may exist
    LookingUp,       // the order list is being read for that order
    Found,           // the look-up found the order of what the member now confirms (paid or not)
    RuledOut,        // every new order clearly is another: nothing was made, a request may go again
    LedBack,         // the server led the request back to the order made for an earlier confirmation
    HandedOff,       // the order went to a payment service
    Paid,            // found paid, or paid through a service
  };
  enum class Event {
    Confirm,      // the member confirms something else (Happening::confirmation)
    Send,         // a request for what the member now confirms is about to go
    EarlierRead,  // the earlier orders are read (or could not be): the request goes
    NotSent,      // the screen that would send it was left, or it was stopped on the device: it does not go
    Made,         // its answer named an order (Happening::orderId, said)
    Refused,      // the server refused it
    NoAnswer,     // it got no answer, or one naming no order
    LookUp,       // the look-up starts
    Found,        // the look-up found the order (Happening::orderId, total, status)
    RuledOut,     // every new order clearly is another
    Unread,       // the look-up could not tell
    Priced,       // the server told the order's own total (Happening::total)
    HandOff,      // the order went to a payment service
    ServicePaid,  // the payment service paid it
  };
  struct Happening {
    Event event;
    std::string orderId{};
    std::optional<base::Cents> total{};
    PayStatus status = PayStatus::Unpaid;
    std::optional<std::string> said{};
    std::optional<Confirmation> confirmation{};
  };

  // An order the session made or found, kept with the confirmation it was made for.
  struct Order {
    std::string id;
    Confirmation madeFor;
    std::optional<base::Cents> total{};  // its own total, once the server told it
    PayStatus status = PayStatus::Unpaid;
    bool found = false;      // found after a lost reply, not named by one
    bool handedOff = false;  // handed to a payment service
    std::optional<std::string> said{};  // what the server said as it made it
  };

  // What a tap does for a screen that shows `shown`.
  enum class Step {
    Nothing,         // the screen shows what the member confirmed before: it acts no more
    Wait,            // a request or look-up is out: wait for it, then ask again
    LookUp,          // a request got no answer: look for its order
    Make,            // send the order request of what the member now confirms
    Price,           // its order is made: read its own total before anything is handed on
    Pay,             // pay its order: it is what the screen shows, unpaid, at the amount shown
    SayPaid,         // its order is paid already
    SayMade,         // its points order exists (a points order is paid as it is made)
    SayMayExist,     // its order may exist and cannot be told or paid here: "我的订单"
    SayMadeAsFirst,  // the server keeps the order made for what was confirmed before: "我的订单"
    SayOwnAmount,    // its order's own amount is not the one shown: nothing is handed on
  };

  // A session in front of its first request; an unpaid order's session holds that order, made.
  OrderPaySession() = default;
  static std::shared_ptr<OrderPaySession> forUnpaidOrder(const std::string& orderId, base::Amount total);

  // What the member now confirms: the same confirmation again changes nothing; another is the event
  // Confirm. Every screen reads it from here.
  void confirm(Confirmation confirmation);
  const Confirmation& confirmation() const { return confirmation_; }

  State state() const { return state_; }
  // The order of what the member now confirms, once one is made or found.
  const Order* order() const;
  // Every order the session made or found.
  const std::vector<Order>& orders() const { return orders_; }

  // The one place where the state changes. A happening the state expects no such thing in is logged
  // and ignored (false), never guessed at.
  bool on(const Happening& happening);
  bool on(Event event) { return on(Happening{event}); }

  // The one decision of what a tap does. The rule of payment: a screen hands an order to a payment
  // service only when this says Pay for what it shows.
  Step next(const Confirmation& shown) const;

  // Sends the order request of what the member now confirms with the method chosen, reading the
  // earlier orders first while they are unknown (unread, they stay unknown and the request goes all the
  // same); a points order goes only when its lines, as the server holds them now, are of the points
  // shown. When `stillWanted` says no once they are read, nothing goes and `done` gets no reply.
  void placeOrder(const api::Tag& tag, int payType, std::function<bool()> stillWanted, api::PayCall done);
  // After an unknown outcome: reads the order list (new orders since the first request, newest first)
  // and each new order's detail for the order the lost request was for.
  void lookUp(const api::Tag& tag, std::function<void()> done);
  // Reads the own total of the order of what the member now confirms from its detail; `done` with
  // whether it was read.
  void price(const api::Tag& tag, std::function<void(bool)> done);
  // Runs `then` once no request or look-up is out (at once when none is).
  void whenSettled(std::function<void()> then);
  // Whether no request or look-up is out.
  bool isSettled() const;

  // Registrations: a table or booking is registered with the server before its order is made, one at
  // a time. A form changed after its registration registers anew; one whose outcome is unknown (no
  // answer, or a "y" without its id) is never sent again from that form.
  enum class Registration {
    Register,    // nothing registered for the form as it stands: register it
    Wait,        // a registration is out
    Registered,  // registered: pay its order (registeredFor)
    MayExist,    // a registration's outcome is unknown: none is sent again
  };
  Registration registrationFor(const Confirmation& form) const;
  // The registration's id of the form as it stands, once registered.
  std::optional<std::string> registeredFor(const Confirmation& form) const;
  // Sends the registration of `form` with `send` when registrationFor says Register; `done` gets its
  // reply (nullptr when nothing went).
  void reserve(const api::Tag& tag, Confirmation form,
               std::function<void(const api::Tag&, api::Completion<std::optional<std::string>>)> send,
               std::function<void(api::APIObjectPtr)> done);
  // Confirms the order of the registered form, made with `item` (the reservation's id in it), as its
  // payment opens; the road's cart is emptied then.
  void confirmRegistered(const Confirmation& form, std::shared_ptr<model::OrderYuyuePost> item);

 private:
  // The state of what the member now confirms, once nothing is out: its order's, or nothing sent.
  State settledState() const;
  std::optional<size_t> orderFor(const Confirmation& confirmation) const;
  std::optional<size_t> orderNamed(const std::string& id) const;
  // A new order exists for the session: its cart is emptied and those waiting are told, once.
  void told(const Order& order);
  void settle();
  void send(const api::Tag& tag, int payType, api::PayCall done);

  Confirmation confirmation_{};
  State state_ = State::NothingSent;
  std::vector<Order> orders_;
  std::optional<size_t> current_;  // the order of what the member now confirms, in orders_
  Confirmation sent_{};            // what the request out (or the last one) was sent for
  Confirmation lost_{};            // what the request whose outcome is unknown was sent for
  std::optional<std::vector<std::string>> earlier_;
  std::vector<std::function<void()>> waiting_;

  struct Registered {
    Confirmation form;
    std::string id;
  };
  std::vector<Registered> registrations_;
  bool registering_ = false;
  bool registrationLost_ = false;
};

const char* nameOf(OrderPaySession::State state);
const char* nameOf(OrderPaySession::Event event);
const char* nameOf(OrderPaySession::Step step);

// Tells the member, when the screen is in front, that the order may exist, with "我的订单" to look.
void tellOrderMayExist(kit::QUVC& screen);
// Tells the member, when the screen is in front, `text` about an order that exists, with "我的订单".
void tellOrderExists(kit::QUVC& screen, const std::string& text);

}  // namespace shop
