#pragma once

// One order per confirmation: what a confirmation knows of the order its payment screens make, how the
// answer to an order request is judged, and how the order a lost reply made is found again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/api_object.h"
#include "api/quclient.h"
#include "base/money.h"
#include "kit/base_screens.h"

namespace shop {

// The payment screen while another screen's order request for the same confirmation is out.
inline constexpr const char* kWaitingForOrderText = "等待订单生成...";
// An order request that got no answer, or the order list that would tell unreadable after it.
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

// What an order holds, as the order detail lists it: each goods line's goods id and count; for an order
// whose detail lists no goods (a takeaway, a reservation's order, cinema tickets), its note, which names
// what was ordered.
struct OrderGoods {
  std::vector<std::pair<std::string, int>> lines{};  // goods id and count, in any order
  std::string note{};                                // where there are no lines
};

// What a confirmation keeps of the order its payment screens make, shared by all of them: the orders
// the member had before its first order request, whether a request is out, the order a reply named, or
// that a request got no answer, so the order may exist. Main thread only.
struct MadeOrder {
  std::optional<std::string> orderId;  // the order a reply named, or the order list showed
  base::Amount money = 0;              // the amount it was made for
  bool paid = false;                   // the order list showed it paid: it is paid no more

  // An order request is out (or about to go, once the orders before it are known).
  bool isPending() const { return pending_; }
  // A request got no answer: until the order list has been read, the order may exist.
  bool mayExist() const { return mayExist_; }
  // The ids of the member's orders before the first order request, once they were read.
  const std::optional<std::vector<std::string>>& earlierOrders() const { return earlier_; }
  // What the order of the last request sent holds.
  const OrderGoods& goods() const { return goods_; }

  // An order request for these goods goes out now (or as soon as the earlier orders are known).
  void sending(OrderGoods goods);
  // The request about to go was not sent after all: runs what waits for it.
  void notSent();
  // Its answer, with the order the reply named; runs what waits for it.
  void answered(OrderAnswer answer, const std::optional<std::string>& named, base::Amount amount);
  // The order list was read after a lost reply: the order it showed, or none (nothing was made).
  void listRead(const std::optional<std::string>& found, base::Amount amount);
  // Runs `then` once the request out is answered, at once when none is.
  void whenAnswered(std::function<void()> then);
  // The ids of the member's orders before the first order request.
  void earlierRead(std::vector<std::string> ids) { earlier_ = std::move(ids); }

 private:
  bool pending_ = false;
  bool mayExist_ = false;
  std::optional<std::vector<std::string>> earlier_;
  OrderGoods goods_;
  std::vector<std::function<void()>> waiting_;
};

// An order request of `screen` for these goods: under way from now on. Before the confirmation's first,
// the member's order list is read for the orders it holds, so that an order a lost reply made is later
// told from those. Then `send` sends it; when the list cannot be read, or the member has left the
// screen meanwhile, nothing is sent: `dropped` runs and the failure is said on the screen in front.
void sendOrderRequest(const std::shared_ptr<MadeOrder>& made, kit::QUVC& screen, OrderGoods goods,
                      std::function<void()> send, std::function<void()> dropped);

// Where the order a lost reply may have made was looked for.
enum class LostOrderFound { Found, None, Unread };
struct LostOrder {
  LostOrderFound found = LostOrderFound::Unread;
  std::optional<std::string> orderId{};  // Found: the order
  bool paid = false;                     // Found: it is paid already
};
// Reads the newest page of the signed-in member's orders ("order/orders") for the order the last
// request of `made` may have made: one that was not there before the first request and holds that
// request's goods ("order/order_detail"). Found with that order; None when the list was read and holds
// none; Unread when the list, or the detail of an order that may be it, could not be read (or nobody
// is signed in).
void findLostOrder(const api::Tag& tag, const MadeOrder& made, std::function<void(LostOrder)> done);

// Tells the member, when the screen is in front, that the order may exist, with "我的订单" to look.
void tellOrderMayExist(kit::QUVC& screen);

}  // namespace shop
