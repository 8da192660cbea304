#pragma once

// One payment session per confirmation. It keeps facts, each with the confirmation it is of: every order
// request with what it was sent for and what came of it, every order made or found with the confirmation
// it was made for and what is known of its payment, every registration of a table or booking with the
// form it registered, and what is out. An answer changes the facts of what it was sent for; what a tap
// does for the form a screen shows is derived from the facts, never stored. Every payment screen of a
// confirmation, the points confirmation and the reservation forms observe their session; none keeps
// flags or a copy of the flow of its own. Main thread only.

#include <functional>
#include <memory>
#include <optional>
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
// The server keeps the order made for what the member confirmed before the form changed: that order
// stands as it was made, unpaid, and nothing is paid for what the screen shows now.
inline constexpr const char* kOrderMadeAsFirstText =
    "订单已按您之前确认的内容生成，尚未支付，未按当前内容修改，请到\"我的订单\"中查看并支付";
// The order of what the member confirmed before was paid (through WeChat, whose result never reaches
// the program): nothing is made for what the screen shows now.
inline constexpr const char* kFirstOrderPaidText = "您之前确认的订单已支付，未按当前内容再次下单，请到\"我的订单\"中查看";
// An order handed to a payment service whose result never came back, whose status read got no answer.
inline constexpr const char* kOrderMayBePaidText = "网络异常，订单可能已支付，未再次下单或支付，请到\"我的订单\"中查看";
// An order of the session whose detail tells its payment in words that say neither paid nor unpaid.
inline constexpr const char* kOrderPaymentUntoldText =
    "订单已生成，但未能确认是否已支付，未再次下单或支付，请到\"我的订单\"中查看";
// The server named an order of these lines that was there before the session's first request (made on
// this phone before, or on another): it is never paid here, whatever its detail says.
inline constexpr const char* kOrderedBeforeText =
    "这些商品已有一笔未支付的订单，未在此支付，请到\"我的订单\"中查看该订单的内容并支付或取消";
// The server named an order of these lines that is not, as a whole, what the screen shows.
inline constexpr const char* kOrderMadeElsewhereText =
    "这些商品已有订单，内容与当前页面不符（可能在其他设备上下单），未支付，请到\"我的订单\"中查看";
// A made order whose detail tells no amount: nothing is handed to WeChat at an amount nobody confirmed;
// Alipay, whose answer tells the order's own amount, still pays it.
inline constexpr const char* kOrderAmountUnknownText =
    "订单已生成，但未能确认订单金额，未通过微信支付；可选择支付宝支付（按订单金额付款），或到\"我的订单\"中查看";
// The points of the lines as the server holds them are not the points the confirmation shows.
inline constexpr const char* kPointsChangedText = "商品积分已变动，未兑换，请返回购物车查看";
// A reservation or a fuel-card application whose reply was lost: nothing tells whether it exists, so
// none is sent again.
inline constexpr const char* kReservationMayExistText = "网络异常，预约可能已提交，请勿重复预约";
inline constexpr const char* kApplicationMayExistText = "网络异常，申请可能已提交，请到\"我的加油卡\"中查看";

// A made order whose own amount, as the server made it, is not the amount the screen shows.
std::string orderAmountDiffersText(base::Cents own);
// An order whose detail was answered but could not be read whole (`said`: the server's own text, where
// it gave one); `checking`: its payment was to be told.
std::string orderUnreadableText(const std::optional<std::string>& said, bool checking);
// The points of the lines could not be read whole before a points order: nothing was exchanged.
std::string pointsUnreadableText(const std::optional<std::string>& said);
// A points order made: what the server said, and the points it took (in hundredths).
std::string pointsTakenText(const std::optional<std::string>& said, base::Cents points);
// The points order of what the member confirmed before, which these lines were ordered in.
std::string pointsMadeAsFirstText(std::optional<base::Cents> points);

// How a request that makes something was answered: made; refused by the server (or never sent, as at
// the member check); or sent with no answer back (a broken or failed reply): what it made is unknown.
enum class OrderAnswer { Made, Refused, Unknown };
OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply);
// The same for an order request, whose "y" counts as made only when it names the order: one that does
// not tells no more than a lost reply.
OrderAnswer orderRequestAnswerOf(const api::APIObjectPtr& reply);

// The methods a session's order goes with.
inline constexpr int kPayTypeWeixin = 2;
inline constexpr int kPayTypeAlipay = 3;
inline constexpr int kPayTypePoints = 4;

class OrderPaySession : public std::enable_shared_from_this<OrderPaySession> {
 public:
  enum class Event {
    Confirm,           // the member confirms something else (Happening::confirmation)
    Send,              // a request for what the member now confirms is about to go
    EarlierRead,       // the earlier orders are read (Happening::earlier; none when they could not be): the request goes
    NotSent,           // the screen that would send it was left, or it was stopped on the device
    Made,              // its answer named an order (Happening::orderId, said, newSince)
    Refused,           // the server refused it, or it was stopped on the device
    NoAnswer,          // it got no answer, or one naming no order
    LookUp,            // the look-up of the lost request starts
    Found,             // the look-up found its order (Happening::orderId, read)
    RuledOut,          // every new order clearly is another
    Unread,            // the look-up could not tell
    Reading,           // an order's detail is asked for (Happening::orderId)
    Read,              // it was read (Happening::read; none when not whole: Happening::answered, said)
    Priced,            // a payment answer told the order's own total (Happening::orderId, total)
    HandOff,           // the order went to a payment service (Happening::orderId)
    ServicePaid,       // the payment service said it paid (Happening::orderId)
    ServiceCancelled,  // the payment service said the member cancelled (Happening::orderId)
  };
  struct Happening {
    Event event;
    std::string orderId{};
    std::optional<base::Cents> total{};
    std::optional<ReadOrder> read{};
    std::optional<std::string> said{};
    std::optional<Confirmation> confirmation{};
    // EarlierRead: the ids of the member's orders before the first request, as the list's first page
    // gives them.
    std::optional<std::vector<std::string>> earlier{};
    // Made, where the earlier orders fill a page (more may lie under it): whether the list, read again,
    // shows the order among those since; none when it could not tell.
    std::optional<bool> newSince{};
    // Read without a whole detail: whether an answer came (the order exists, its detail could not be
    // read) or none did (the network failed).
    bool answered = false;
  };

  // An order request, with what it was sent for and what came of it.
  struct Request {
    enum class Stage { ReadingEarlier, Out, Made, Refused, Lost, LookingUp, Found, RuledOut, Unread, LedBack };
    Confirmation sentFor;
    Stage stage = Stage::ReadingEarlier;
  };

  // An order the session made or found, kept with the confirmation it was made for.
  struct Order {
    std::string id;
    Confirmation madeFor;
    std::optional<base::Cents> total{};  // its own total, once the server told it
    PayStatus status = PayStatus::Unpaid;
    bool found = false;                 // found after a lost reply, not named by one
    std::optional<std::string> said{};  // what the server said as it made it
    // Whether it is, as a whole, what it was made for: Same for every order a request of the session
    // made, which is known by where it came from: an id no earlier order and no order of the session
    // has. None until judged where that cannot be told (the earlier orders unread) and the server leads
    // repeats back; then its detail decides.
    std::optional<OrderMatch> match = OrderMatch::Same;
    // Among the member's orders before the session's first request (this phone's earlier confirmation,
    // or another phone's): never the member's purchase here, whatever its detail says.
    bool before = false;
    // Handed to a payment service whose result has not come back: its status is read before anything
    // else is made or handed on.
    bool paymentUnknown = false;
    bool reading = false;                  // its detail is asked for
    bool read = false;                     // its detail was read whole
    // How the last read of it ended when it was not read whole: answered but not whole (with the
    // server's own text, where it gave one), or no answer.
    enum class ReadFailure { None, NotWhole, NoAnswer };
    ReadFailure readFailure = ReadFailure::None;
    std::optional<std::string> readSaid{};
    bool readFailed() const { return readFailure != ReadFailure::None; }
    std::optional<base::Cents> points{};  // a points order: the points its detail says it took
  };

  // A registration of a table or booking, with the form it registered.
  struct Registration {
    enum class Stage { Out, Registered, Refused, Lost };
    Confirmation form;
    Stage stage = Stage::Out;
    std::string id{};
  };

  // What a tap does for a screen that shows a confirmation. The Say… steps make and pay nothing.
  enum class Step {
    Nothing,           // the screen shows what the member confirmed before: it acts no more
    Wait,              // something is out: wait for it, then ask again
    LookUp,            // a request got no answer: look for its order
    Check,             // an order went to a payment service that never said what came of it: read it
    Make,              // send the order request of what the screen shows
    Read,              // its order is made: read its detail (its amount, whether it is the member's)
    Pay,               // pay its order: it is what the screen shows, unpaid, at the amount shown
    SayPaid,           // its order is paid already
    SayMade,           // its points order exists (a points order is paid as it is made)
    SayMayExist,       // its order may exist and cannot be told or paid here: "我的订单"
    SayMadeAsFirst,    // the server keeps the order made for what was confirmed before: "我的订单"
    SayOwnAmount,      // its order's own amount is not the one shown: nothing is handed on
    SayFirstPaid,      // the order of what was confirmed before is paid: nothing more is made
    SayMayBePaid,      // an order handed on may be paid, its status read got no answer: nothing is made or paid
    SayPaymentUntold,  // an order's detail words its payment so it says neither: nothing is made or paid
    SayMadeElsewhere,  // the server named an order of these lines that is not what the screen shows
    SayOrderedBefore,  // the server named an order of these lines that was there before: "我的订单"
    SayAmountUnknown,  // its order's detail tells no amount, and WeChat would take one unseen
    // Only after an answer, for what it left as it was:
    SayRefused,     // the request was refused, or stopped on the device: its text
    SayReadFailed,  // the detail read got no answer: the network failed
    SayUnreadable,  // the detail was answered but not whole: the order exists, its detail could not be read
    HandOn,         // the order was just paid by its id: hand on what the answer gave, asking nothing again
  };

  // A session in front of its first request; an unpaid order's session holds that order, made.
  OrderPaySession() = default;
  static std::shared_ptr<OrderPaySession> forUnpaidOrder(const std::string& orderId, base::Amount total);

  // What the member now confirms: the same confirmation again changes nothing; another is the event
  // Confirm. Every screen reads it from here.
  void confirm(Confirmation confirmation);
  const Confirmation& confirmation() const { return confirmation_; }

  // The facts.
  const std::vector<Request>& requests() const { return requests_; }
  const std::vector<Order>& orders() const { return orders_; }
  // The order made or found for `shown`, if any.
  const Order* orderOf(const Confirmation& shown) const;
  // The order the server would lead a request for `shown` to, or refuse it for: made for an earlier
  // confirmation of the same cart lines, registration or order.
  const Order* orderRepeated(const Confirmation& shown) const;
  // Whether a lost request's order is being looked for.
  bool isLookingUp() const;
  // The order a Check or Read step for `shown` is of.
  const Order* orderToRead(const Confirmation& shown) const;
  // Whether an order is the member's purchase of what it was made for: made by a request of the
  // session (or found for one), or judged the same.
  static bool isMine(const Order& order) { return !order.before && order.match == OrderMatch::Same; }

  // The one place where facts change. A happening that finds nothing it can be of (an answer with no
  // request out, a read of no order) is logged and ignored (false), never guessed at.
  bool on(const Happening& happening);
  bool on(Event event) { return on(Happening{event}); }

  // The one decision of what a tap with `method` does for a screen that shows `shown`. The rule of
  // payment: a screen hands an order to a payment service only when this says Pay.
  Step next(const Confirmation& shown, int method) const;
  // What follows an answer to `taken`: the next step, unless the answer left the question as it was,
  // which is then said rather than asked again.
  Step after(Step taken, const Confirmation& shown, int method) const;

  // Sends the order request of what the member now confirms with the method chosen, reading the
  // earlier orders first while they are unknown (unread, they stay unknown and the request goes all the
  // same); a points order goes only when its lines, as the server holds them now, are of the points
  // shown. After each read, when `stillWanted` says no, or the session confirms another form than the
  // request's, nothing goes and `done` gets no reply.
  void placeOrder(const api::Tag& tag, int payType, std::function<bool()> stillWanted, api::PayCall done);
  // After an unknown outcome: reads the order list (new orders since the first request, newest first)
  // and each new order's detail for the order the lost request was for.
  void lookUp(const api::Tag& tag, std::function<void()> done);
  // Reads the detail of the order a Check or Read step for `shown` names.
  void read(const api::Tag& tag, const Confirmation& shown, std::function<void()> done);
  // Runs `then` once nothing is out (at once when nothing is).
  void whenSettled(std::function<void()> then);
  // Whether nothing is out.
  bool isSettled() const;

  // Registrations: a table or booking is registered with the server before its order is made, one at
  // a time. A form changed after its registration registers anew; after one whose outcome is unknown
  // (no answer, or a "y" without its id) none is sent again. One confirmation is one purchase: nothing
  // is registered while an order's payment is unknown, nor once one is paid or may be.
  enum class Registering {
    Register,    // nothing registered for the form as it stands: register it
    Wait,        // something is out (a registration, a request, a read)
    Check,       // an order went to a payment service that never said what came of it: read it first
    Registered,  // registered: pay its order (registeredFor)
    MayExist,    // a registration's outcome is unknown: none is sent again
    Paid,        // the order of the form as it stands is paid
    FirstPaid,   // the order of another form of the session is paid
    MayBePaid,   // an order of the session may be paid: its detail words its status so it says neither
  };
  Registering registrationFor(const Confirmation& form) const;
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
  // A submit of a form while its registration is out: kept, one at a time (the latest), for the answer.
  void keepSubmit(std::function<void()> submit) { keptSubmit_ = std::move(submit); }
  std::function<void()> takeKeptSubmit() { return std::exchange(keptSubmit_, nullptr); }

 private:
  std::optional<size_t> orderFor(const Confirmation& confirmation) const;
  std::optional<size_t> orderNamed(const std::string& id) const;
  // The request whose answer is awaited; the one whose order may exist and is not yet told.
  std::optional<size_t> requestOut() const;
  std::optional<size_t> lostRequest() const;
  Step stepOfOrder(const Order& order, const Confirmation& shown, int method) const;
  // What every form says once an order of the member's is paid, or may be (`own`: the form's own order).
  std::optional<Step> purchaseDone(const Order* own) const;
  // Whether the order a request named can be told new since the earlier orders only by reading the list
  // again: they fill a page, the server leads repeats back, and the order is none the session knows.
  bool tellsNewSince(const std::string& id) const;
  // A new order exists for the session: its cart is emptied, once.
  void told(const Order& order);
  void settle();
  void send(const api::Tag& tag, int payType, std::function<bool()> stillWanted, api::PayCall done);

  Confirmation confirmation_{};
  std::vector<Request> requests_;
  std::vector<Order> orders_;
  std::vector<Registration> registrations_;
  std::optional<std::vector<std::string>> earlier_;
  bool lookingUp_ = false;
  std::vector<std::function<void()>> waiting_;
  std::function<void()> keptSubmit_;
};

const char* nameOf(OrderPaySession::Event event);
const char* nameOf(OrderPaySession::Step step);

// A screen that shows a confirmation of a session and acts on its taps: the payment screen, the points
// confirmation. What it alone does (hand an order on, say a points order made) it does itself; everything
// else a tap leads to is done by takeStep.
class SessionScreen {
 public:
  virtual ~SessionScreen() = default;
  virtual kit::QUVC& screen() = 0;
  virtual const std::shared_ptr<OrderPaySession>& session() const = 0;
  // What the screen shows.
  virtual const Confirmation& shown() const = 0;
  // The method tapped.
  virtual int method() const = 0;
  // Step::Pay: pay the order of what is shown; `answered` after an answer (whose text is `info`), not
  // at a tap.
  virtual void pay(bool /*answered*/, std::optional<std::string> /*info*/) {}
  // Step::HandOn: hand on what the answer that paid it by its id gave.
  virtual void handOn(std::optional<std::string> /*info*/) {}
  // Keeps what an answer gave for a payment.
  virtual void keep(std::shared_ptr<model::OrderWeixinPayResp>, std::shared_ptr<model::OrderAlipayResp>,
                    const api::APIObjectPtr&) {}
  // Step::SayMade: the points order exists, `text` says so.
  virtual void made(const std::optional<std::string>& text);
  // What the screen says while a step of it is out.
  virtual const char* busyText() const { return "处理中..."; }
  // What the screen's form confirms as it stands now, which may have changed since it was confirmed
  // (none where it is incomplete): a request goes only while it is still what was sent.
  virtual std::optional<Confirmation> asItStands() const { return shown(); }

  // A step of this screen is out (or it waits for the session): taps wait.
  bool isStepping() const { return stepping_; }

 protected:
  friend void takeStep(SessionScreen& screen, std::optional<OrderPaySession::Step> answered,
                       std::optional<std::string> info);
  bool stepping_ = false;
};

// Does what the session decides for a tap on `screen`; after an answer to the step `answered` (whose
// text is `info`), what follows it. Goes on from answer to answer while each tells something new; a
// screen the member has left acts and says nothing more.
void takeStep(SessionScreen& screen, std::optional<OrderPaySession::Step> answered = std::nullopt,
              std::optional<std::string> info = std::nullopt);

// Tells the member, when the screen is in front, that the order may exist, with "我的订单" to look.
void tellOrderMayExist(kit::QUVC& screen);
// Tells the member, when the screen is in front, `text` about an order that exists, with "我的订单".
void tellOrderExists(kit::QUVC& screen, const std::string& text);

}  // namespace shop
