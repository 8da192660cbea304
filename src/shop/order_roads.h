#pragma once

// The roads that make an order, in one table: for each, the request that makes its order, how the
// server lists that order (goods lines; or note, count and whose contact), and how what the member
// confirms on a form becomes the record an order read back is judged against.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/money.h"
#include "model/models.h"

namespace shop {

enum class OrderRoad { Goods, Points, Flash, Offer, Takeaway, Table, Booking, Cinema, Unpaid };

// What an order's detail gives as its delivery contact: for roads without goods lines, the one thing
// besides note, count and total that tells one kind of order from another.
struct OrderContact {
  std::string consignee, mobile, address;
  bool operator==(const OrderContact&) const = default;
};

// One goods line as the member confirms it. A colour or size chosen is named in the order's note.
struct RecordLine {
  std::string goods;
  int count = 0;
  std::string colour{}, size{};
  bool operator==(const RecordLine&) const = default;
};

// An order as the member confirms it, in the shape the server lists it (see kOrderRoads).
struct OrderRecord {
  OrderRoad road = OrderRoad::Goods;
  std::vector<RecordLine> lines{};       // roads whose detail lists goods
  std::string note{};                    // roads whose detail lists none
  std::optional<int> count{};            // what the order list's "num" counts there
  std::optional<OrderContact> contact{};  // the contact the detail gives there
  base::Amount total{};                   // in cents; a points order pays none: 0
  std::optional<std::string> orderId{};  // the unpaid order the member pays
  bool operator==(const OrderRecord&) const = default;
};

// The request that makes the order. Each road fills its own member; the method chosen on the payment
// screen is written into its item.
struct OrderRequest {
  std::shared_ptr<model::OrderSubmit> cart{};             // Goods, Points
  std::shared_ptr<model::OrderMiaosPost> flash{};         // Flash, Offer
  std::shared_ptr<model::OrderYuyuePost> reservation{};   // Table, Booking
  std::optional<std::string> bespeakid{};                 // Table, Booking: the category type, kept for the screen
  std::shared_ptr<model::OrderYuyueMoviePost> tickets{};  // Cinema
  std::optional<std::string> addressId{}, note{};         // Takeaway
};

// What the member confirms: the order as the server will list it, and the request that makes it.
struct Confirmation {
  OrderRecord record{};
  OrderRequest request{};
};

// One row of the table of roads.
struct OrderRoadRow {
  OrderRoad road;
  const char* operation;  // the request that makes its order
  bool listsGoods;        // its detail lists goods lines; otherwise its note names what was ordered
  const char* count;      // where it lists none: what the order list's "num" counts
  const char* contact;    // where it lists none: the delivery contact its detail gives
};

inline constexpr OrderRoadRow kOrderRoads[] = {
    {OrderRoad::Goods, "order/add_order", true, "", ""},
    {OrderRoad::Points, "order/add_order", true, "", ""},
    {OrderRoad::Flash, "order/neworder", true, "", ""},
    {OrderRoad::Offer, "order/neworder", true, "", ""},
    {OrderRoad::Takeaway, "order/cate_order", false, "one takeaway", "the delivery address chosen"},
    {OrderRoad::Table, "bespeaks/buy_bespeak", false, "the people", "the name, telephone and address typed"},
    {OrderRoad::Booking, "bespeaks/buy_bespeak", false, "the count booked", "the name, mobile and address typed"},
    {OrderRoad::Cinema, "order/moves_order", false, "the tickets", "the member's own name and mobile, no address"},
    {OrderRoad::Unpaid, "order/order_pay", true, "", ""},
};
const OrderRoadRow& rowOf(OrderRoad road);

// The marks with which an order's note names a line's colour and size ("颜色:红 尺寸:XL").
inline constexpr const char* kColourMark = "颜色:";
inline constexpr const char* kSizeMark = "尺寸:";

// The confirmations of the forms. `total` is the amount the form shows, in cents.
// Cart lines (cash or points): each line's goods, count, colour and size.
Confirmation cartOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                   base::Amount total);
Confirmation pointsOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item);
// One goods of a flash sale ("824") or a limited offer ("673").
Confirmation flashOrderConfirmation(const model::Cart& line, std::shared_ptr<model::OrderMiaosPost> item, bool offer,
                                    base::Amount total);
// A takeaway of the dishes its note names, to the delivery address chosen.
Confirmation takeawayConfirmation(const std::string& note, base::Amount total, const model::Address& address);
// A table reservation's order: its note, the people and the contact typed.
Confirmation tableConfirmation(std::shared_ptr<model::OrderYuyuePost> item, const std::optional<std::string>& bespeakid,
                               const std::string& note, std::optional<int> people, const OrderContact& contact,
                               base::Amount total);
// A booking's order: its note, the count booked and the contact typed.
Confirmation bookingConfirmation(std::shared_ptr<model::OrderYuyuePost> item, const std::optional<std::string>& bespeakid,
                                 const std::string& note, int count, const OrderContact& contact, base::Amount total);
// Cinema tickets; the server gives the order the member's own name and mobile.
Confirmation cinemaConfirmation(std::shared_ptr<model::OrderYuyueMoviePost> item, const OrderContact& member, base::Amount total);
// An order already made and unpaid, paid by its id.
Confirmation unpaidOrderConfirmation(const std::string& orderId, base::Amount total);

// The member's own name and mobile, as the cinema road's orders carry them.
OrderContact memberContact();

// Sends the request that makes the confirmation's order, with the method chosen (a points order: 4);
// false, with nothing sent, for a confirmation without its request.
bool sendOrderRequest(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call);

}  // namespace shop
