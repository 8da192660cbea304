#pragma once

// One order per confirmation: what a confirmation knows of the order its payment screens make, how the
// answer to an order request is judged, and how the order a lost reply made is found again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

// What an order holds, as the member confirms it and the server tells it: each goods line's goods id
// and count and the total; for an order whose detail lists no goods (a takeaway, a reservation's
// order, cinema tickets), its note, which names what was ordered, its total and the count the order
// list gives it.
struct OrderGoods {
  std::vector<std::pair<std::string, int>> lines{};  // goods id and count, in any order
  std::string note{};                                // where there are no lines
  std::optional<int> count{};                        // where there are no lines
  base::Amount total{};                              // in cents (a points order: none paid, 0)
};

// A count written in digits ("2"); nullopt for anything else ("", " 2", "2人", more than nine digits).
std::optional<int> countOfText(std::string_view text);

// One order of a page of the member's order list, read whole.
struct ListedOrder {
  std::string id;
  std::optional<int> count{};  // "num", when it is a whole number
};
// The orders of a reply of "order/orders", only when it was read whole: status "y", and every entry an
// object with an id ("y" with an empty or absent list: none). nullopt for anything else: a refusal, an
// entry that is no object or has no id.
std::optional<std::vector<ListedOrder>> listedOrdersOf(const nlohmann::json& reply);

// An order as one page of "order/order_detail" tells it, read whole.
struct ReadOrder {
  std::vector<std::pair<std::string, int>> lines{};
  std::string note{};
  base::Cents total = 0;
  bool paid = false;
};
// The order of a reply of "order/order_detail", only when it was read whole: status "y", a list of
// lines each with a goods id and a count (empty where the order lists none), and a total that is an
// amount. nullopt for anything else.
std::optional<ReadOrder> readOrderOf(const nlohmann::json& reply);

// Whether an order new since the first request is the one the member now confirms: Same when
// everything the server tells of it matches (lines and total; where there are none, note, total and
// the listed count); Other when it clearly is another (other goods: one of ours missing, our goods in
// other counts, lines where we have none, another note; or our very lines at another total); Unknown
// for anything in between (our lines and more, the same note at another total or count).
enum class OrderMatch { Same, Other, Unknown };
OrderMatch matchOf(const ReadOrder& order, std::optional<int> listedCount, const OrderGoods& wanted);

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
  // An order request goes out now (or as soon as the earlier orders are known).
  void sending();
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
  std::vector<std::function<void()>> waiting_;
};

// An order request of `screen`: under way from now on. Until the member's earlier orders are known, the
// newest page of the order list is read first, so that an order a lost reply made can later be told
// from those; whatever that read tells, `send` then sends the request (unread, the earlier orders stay
// unknown, and an order a lost reply made cannot be looked for). When the member has left the screen
// meanwhile, nothing is sent: `dropped` runs.
void sendOrderRequest(const std::shared_ptr<MadeOrder>& made, kit::QUVC& screen, std::function<void()> send,
                      std::function<void()> dropped);

// Where the order a lost reply may have made was looked for.
enum class LostOrderFound { Found, None, Unread };
struct LostOrder {
  LostOrderFound found = LostOrderFound::Unread;
  std::optional<std::string> orderId{};  // Found: the order
  base::Amount total{};                  // Found: its own total
  bool paid = false;                     // Found: it is paid already
};
// Reads the signed-in member's orders ("order/orders", page after page until one that was there before
// the first request of `made`) for the order a lost request may have made: a new one that is the order
// `wanted` (what the member now confirms) by every line, count, note and total its detail
// ("order/order_detail") and the list tell. Found with that order; None when every new order was read
// whole and clearly is another; Unread otherwise: the earlier orders unknown, a page or a detail not
// read whole, an order that matches only in part (or nobody is signed in).
void findLostOrder(const api::Tag& tag, const MadeOrder& made, OrderGoods wanted, std::function<void(LostOrder)> done);

// Tells the member, when the screen is in front, that the order may exist, with "我的订单" to look.
void tellOrderMayExist(kit::QUVC& screen);

}  // namespace shop
