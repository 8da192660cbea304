#pragma once

// The roads that make an order, in one table: for each, the request that makes its order, how the
// server lists that order (goods lines; or note, count and whose contact), what its server does with a
// request it has made an order for, and which cart the order empties; and how what the member confirms
// on a form becomes the confirmation the session keeps and the record an order read back is judged by.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/fields.h"
#include "base/money.h"
#include "model/models.h"

namespace shop {

// Posted when lines leave a cart other than by the cart screen's own hands: an order took the cash or
// points cart's lines, or dishes' rows were deleted from the food cart. A cart screen reloads on it, so
// what it shows is what the cart holds.
inline constexpr const char* kCartChangedNotification = "QuillCartChangedNotification";

// Every road has its row in the table (order_roads.cpp), in this order; `Count` stays last.
enum class OrderRoad { Goods, Points, Flash, Offer, Takeaway, Table, Booking, Cinema, Unpaid, Count };

// What an order's detail gives as its delivery contact: the address chosen, the contact typed or the
// member's own; on roads without goods lines also what tells one kind of order from another.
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

// An order as the member confirms it, in the shape the server lists it (see the table): what a look-up
// after a lost reply judges an order read back by.
struct OrderRecord {
  OrderRoad road = OrderRoad::Goods;
  std::vector<RecordLine> lines{};        // roads whose detail lists goods
  // The note the order is sent with: on roads without goods lines it names what was ordered; a goods
  // order's names its lines, their colour and size, then what the member typed.
  std::string note{};
  std::optional<int> count{};             // roads whose detail lists no goods: what the order list's "num" counts
  std::optional<OrderContact> contact{};  // the delivery contact the detail gives
  base::Amount total{};                   // in cents; a points order pays none: 0
  std::optional<std::string> orderId{};   // the unpaid order the member pays
  bool operator==(const OrderRecord&) const = default;
};

// The request that makes the order. Each road fills its own member; the method chosen on the payment
// screen is written into its item.
struct OrderRequest {
  std::shared_ptr<model::OrderSubmit> cart{};             // Goods, Points
  std::shared_ptr<model::OrderMiaosPost> flash{};         // Flash, Offer
  std::shared_ptr<model::OrderYuyuePost> reservation{};   // Table, Booking: once registered
  std::optional<std::string> bespeakid{};                 // Table, Booking: the category type, kept for the screen
  std::shared_ptr<model::OrderYuyueMoviePost> tickets{};  // Cinema
  std::optional<std::string> addressId{}, note{};         // Takeaway
  model::Models<model::FoodGoods> dishes{};               // Takeaway, Table: the food cart's rows ordered
};

// What the member confirms, whole: the order as the server will list it, everything else its request
// sends that the member saw or chose (the address shown and its id, pick-up or courier and its time,
// the note, the registration's fields), and the request that makes it.
struct Confirmation {
  OrderRecord record{};
  base::Fields chosen = base::Fields::object();
  OrderRequest request{};
  std::optional<base::Cents> points{};  // a points order: the points the confirmation shows

  // Whether the member confirms the same with both, whatever objects carry their requests.
  bool confirms(const Confirmation& other) const {
    return record == other.record && chosen == other.chosen && points == other.points;
  }
};

// Sends the request that makes a confirmation's order with the method chosen; false, with nothing
// sent, when the confirmation lacks its request.
using SendOrder = bool (*)(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call);

// The cart whose lines an order takes, emptied once the server has them.
enum class CartEmptied { None, ServerCart, FoodCart };

// What a road's server does with a request for what it has already made an order for (the same cart
// lines, the same registration, the same order): leads it back to that order while it is unpaid,
// refuses it, or knows no repeat and makes a new order each time.
enum class Repeat { LeadsBack, Refuses, MakesNew };

// One row of the table of roads.
struct OrderRoadRow {
  OrderRoad road;
  const char* operation;  // the request that makes its order
  bool listsGoods;        // its detail lists goods lines; otherwise its note names what was ordered
  const char* count;      // where it lists none: what the order list's "num" counts
  const char* contact;    // where it lists none: the delivery contact its detail gives
  Repeat repeat;
  // The server pays its order as it makes it (with the member's points): made, it is paid, and no
  // payment service is handed it.
  bool paidAsMade;
  // It is registered first ("bespeaks/…"), and its order made for the registration's id.
  bool registers;
  CartEmptied empties;
  SendOrder send;
};
const OrderRoadRow& rowOf(OrderRoad road);

// The marks with which an order's note names a line's colour and size ("颜色:红 尺寸:XL").
inline constexpr const char* kColourMark = "颜色:";
inline constexpr const char* kSizeMark = "尺寸:";

// The confirmations of the forms. `total` is the amount the form shows, in cents; `address` the
// delivery address it shows.
// Cart lines (cash or points): each line's goods, count, colour and size.
Confirmation cartOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                   base::Amount total, const model::Address& address);
Confirmation pointsOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                     base::Cents points, const model::Address& address);
// One goods of a flash sale ("824") or a limited offer ("673").
Confirmation flashOrderConfirmation(const model::Cart& line, std::shared_ptr<model::OrderMiaosPost> item, bool offer,
                                    base::Amount total, const model::Address& address);
// A takeaway of the dishes its note names, to the delivery address chosen.
Confirmation takeawayConfirmation(const std::string& note, base::Amount total, const model::Address& address,
                                  model::Models<model::FoodGoods> dishes = {});
// A table reservation as typed, registered with the server (`registration`: what it sends) before its
// order is made: its note, the people and the contact typed; its dishes leave the food cart once it is
// registered.
Confirmation tableConfirmation(const std::string& note, std::optional<int> people, const OrderContact& contact,
                               base::Amount total, base::Fields registration, model::Models<model::FoodGoods> dishes = {});
// A booking as typed (`booking`: what its registration sends): its note, the count booked and the
// contact typed.
Confirmation bookingConfirmation(const model::Bespeak& booking, const std::optional<std::string>& bespeakid,
                                 base::Amount total);
// The order of a registered table or booking: the reservation's item, made for the registration's id.
Confirmation reservedConfirmation(Confirmation registered, std::shared_ptr<model::OrderYuyuePost> item);
// Cinema tickets; the server gives the order the member's own name and mobile.
Confirmation cinemaConfirmation(std::shared_ptr<model::OrderYuyueMoviePost> item, const OrderContact& member,
                                base::Amount total);
// An order already made and unpaid, paid by its id.
Confirmation unpaidOrderConfirmation(const std::string& orderId, base::Amount total);

// What makes two confirmations of a road that knows repeats a repeat to its server: the cart lines, the
// registration or the order they are for. None on a road that makes a new order each time.
std::optional<std::string> repeatOf(const Confirmation& confirmation);

// The member's own name and mobile, as the cinema road's orders carry them.
OrderContact memberContact();

// Sends the request that makes the confirmation's order, with the method chosen (a points order: 4);
// false, with nothing sent, for a confirmation without its request.
bool sendOrderRequest(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call);

// Removes the food cart's rows an order or reservation took, and tells a food cart on screen. Each object
// forgets its row, so a second deletion of the same objects removes nothing.
void deleteFoodCartRows(const model::Models<model::FoodGoods>& dishes);

}  // namespace shop
