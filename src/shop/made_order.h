#pragma once

// One order per confirmation: what a confirmation knows of the order its payment screens make, how the
// answer to an order request is judged, and how the order a lost reply made is found again.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/api_object.h"
#include "api/quclient.h"
#include "base/money.h"
#include "base/time.h"
#include "kit/base_screens.h"

namespace shop {

// The payment screen while another screen's order request for the same confirmation is out.
inline constexpr const char* kWaitingForOrderText = "等待订单生成...";
// After a lost reply, when the order list cannot be read either.
inline constexpr const char* kOrderMayExistText = "网络异常，订单可能已生成，请到\"我的订单\"中查看，以免重复下单";
// A points order that a lost reply made, found in the order list.
inline constexpr const char* kPointsOrderFoundText = "订单已生成，可在\"我的订单\"里面查看";
// A reservation, a fuel-card top-up or application whose reply was lost: nothing tells whether it
// exists, so none is sent again.
inline constexpr const char* kReservationMayExistText = "网络异常，预约可能已提交，请勿重复预约";
inline constexpr const char* kTopUpMayExistText = "网络异常，充值订单可能已生成，请勿重复充值";
inline constexpr const char* kApplicationMayExistText = "网络异常，申请可能已提交，请到\"我的加油卡\"中查看";

// How a request that makes something was answered: made; refused by the server (or never sent, as at
// the member check); or sent with no answer back (a broken or failed reply): what it made is unknown.
enum class OrderAnswer { Made, Refused, Unknown };
OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply);

// What a confirmation keeps of the order its payment screens make, shared by all of them: whether an
// order request is out, the order a reply named, or that a request got no answer, so the order may
// exist. Main thread only.
struct MadeOrder {
  std::optional<std::string> orderId;  // the order a reply named, or the order list showed
  base::Amount money = 0;              // the amount it was made for

  // An order request is out.
  bool isPending() const { return pending_; }
  // A request got no answer: until the order list has been read, the order may exist.
  bool mayExist() const { return mayExist_; }
  // When the first order request went out, as "now" compares with server times.
  std::optional<base::Date> firstSent() const { return firstSent_; }

  // An order request goes out now.
  void sending();
  // Its answer, with the order the reply named; runs what waits for it.
  void answered(OrderAnswer answer, const std::optional<std::string>& named, base::Amount amount);
  // The order list was read after a lost reply: the order it showed, or none (nothing was made).
  void listRead(const std::optional<std::string>& found, base::Amount amount);
  // Runs `then` once the request out is answered, at once when none is.
  void whenAnswered(std::function<void()> then);

 private:
  bool pending_ = false;
  bool mayExist_ = false;
  std::optional<base::Date> firstSent_;
  std::vector<std::function<void()>> waiting_;
};

// The order a lost reply may have made, as the member's order list shows it.
struct LostOrder {
  base::Date since = 0;          // the first request went out (see MadeOrder::firstSent)
  base::Cents amount = 0;
  std::optional<int> count;      // the number of goods, where the road knows it
  bool unpaid = true;            // points orders are paid as they are made
};
enum class LostOrderFound { Found, None, Unread };
// Reads the newest page of the signed-in member's orders ("order/orders", newest first) for an order
// made since `order.since` with its amount (and count), and, when `unpaid`, still "未付款": Found with
// the newest such order's id; None when the list was read and holds none; Unread when the list could
// not be read (or nobody is signed in).
void findLostOrder(const api::Tag& tag, const LostOrder& order,
                   std::function<void(LostOrderFound found, std::optional<std::string> orderId)> done);

// When the order list could not be read (Unread): tells the member, if the screen is in front, that the
// order may exist, with "我的订单" to look, and answers true: nothing more is to be done.
bool saysOrderMayExist(LostOrderFound found, kit::QUVC& screen);

}  // namespace shop
