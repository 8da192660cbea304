/*
 * Builds the confirmation for each kind of order and sends its request. kOrderRoads holds one row
 * per OrderRoad, at the enum's own index, so rowOf is a plain array lookup and sendOrderRequest
 * dispatches through the row's send function. Each builder packs a record of what the member sees
 * (road, lines, note, count, contact, total), the fields the member chose, and the request items
 * the send functions read. repeatOf gives the key that ties a repeated submit to an earlier order,
 * and deleteFoodCartRows drops stored food cart rows once they are used.
 */
#include "shop/order_roads.h"

#include <iterator>

#include "base/notification_center.h"
#include "model/mapping.h"
#include "model/store.h"
#include "model/user.h"

namespace shop {

namespace {

// Returns false and sends nothing when the confirmation carries no cart item. The pay type is
// written into the item through its shared pointer, so every holder of that item sees the method
// chosen.
bool sendCart(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  const auto& item = confirmation.request.cart;
  if (!item) return false;
  item->pay_type = payType;
  api::APIClient::sharedClient().orderAddWithTag(tag, *item, std::move(call));
  return true;
}

bool sendFlash(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  const auto& item = confirmation.request.flash;
  if (!item) return false;
  item->pay_type = payType;
  api::APIClient::sharedClient().orderMiaoshaWithTag(tag, *item, std::move(call));
  return true;
}

// Only a takeaway with a total is sent; its pay type goes as an argument, since there is no
// request item to write it into.
bool sendTakeaway(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  if (!confirmation.record.total) return false;
  const OrderRequest& request = confirmation.request;
  api::APIClient::sharedClient().orderFoodWithTag(tag, *confirmation.record.total, request.note, payType,
                                                  request.addressId, std::move(call));
  return true;
}

bool sendReservation(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  const auto& item = confirmation.request.reservation;
  if (!item) return false;
  item->pay_type = payType;
  api::APIClient::sharedClient().orderYufuWithTag(tag, *item, std::move(call));
  return true;
}

bool sendTickets(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  const auto& item = confirmation.request.tickets;
  if (!item) return false;
  item->pay_type = payType;
  api::APIClient::sharedClient().orderYufuMovieWithTag(tag, *item, std::move(call));
  return true;
}

// Always reports a send: it needs no item, only the record's order id.
bool sendPayment(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  api::APIClient::sharedClient().orderPayWithTag(tag, confirmation.record.orderId, payType, std::move(call));
  return true;
}

using enum OrderRoad;
using enum CartEmptied;
using enum Repeat;

// What a repeat meets is what the server's operation does: cash cart lines stay tied to their unpaid
// order, a reservation has one order, an order paid again is that order; points lines, paid as they are
// ordered, are refused once ordered; a flash sale, a takeaway and cinema tickets are a new order each
// time.
constexpr OrderRoadRow kOrderRoads[] = {
    {Goods, "order/add_order", true, "", "", LeadsBack, false, false, ServerCart, sendCart},
    {Points, "order/add_order", true, "", "", Refuses, true, false, ServerCart, sendCart},
    {Flash, "order/neworder", true, "", "", MakesNew, false, false, None, sendFlash},
    {Offer, "order/neworder", true, "", "", MakesNew, false, false, None, sendFlash},
    {Takeaway, "order/cate_order", false, "one takeaway", "the delivery address chosen", MakesNew, false, false, FoodCart,
     sendTakeaway},
    {Table, "bespeaks/buy_bespeak", false, "the people", "the name, telephone and address typed", LeadsBack, false, true,
     FoodCart, sendReservation},
    {Booking, "bespeaks/buy_bespeak", false, "the count booked", "the name, mobile and address typed", LeadsBack, false, true,
     None, sendReservation},
    {Cinema, "order/moves_order", false, "the tickets", "the member's own name and mobile, no address", MakesNew, false,
     false, None, sendTickets},
    {Unpaid, "order/order_pay", true, "", "", LeadsBack, false, false, None, sendPayment},
};

// A road without its row, or rows out of order, does not build.
constexpr bool everyRoadHasItsRow() {
  // The count check and the per-index road check together guarantee that kOrderRoads[size_t(road)]
  // is the row for that road.
  if (std::size(kOrderRoads) != size_t(OrderRoad::Count)) return false;
  for (size_t i = 0; i < std::size(kOrderRoads); ++i)
    if (kOrderRoads[i].road != OrderRoad(i)) return false;
  return true;
}
static_assert(everyRoadHasItsRow(), "every OrderRoad has its row in kOrderRoads, in the enum's order");

// Each line takes gift_id when it is present and non-empty, otherwise the cart's own id; for
// example, a gift_id of "" with iD "42" gives "42", and both missing gives "".
std::vector<RecordLine> linesOf(const model::Models<model::Cart>& carts) {
  std::vector<RecordLine> lines;
  // A server cart line names its goods by gift_id; goods detail's flash-sale line by its own id.
  for (const auto& cart : carts)
    lines.push_back({cart->gift_id && !cart->gift_id->empty() ? *cart->gift_id : cart->iD.value_or(""), cart->num,
                     cart->color.value_or(""), cart->size.value_or("")});
  return lines;
}

// The delivery contact an order's detail gives: the address chosen, as the server copies it.
OrderContact contactOf(const model::Address& address) {
  return {address.name.value_or(""), address.mobile.value_or(""), address.address.value_or("")};
}

// What a request sends that the member saw or chose: its fields but the method, which the payment
// screen chooses, and the delivery address as it is shown.
template <class Item>
base::Fields chosenOf(const Item& item, const model::Address& address) {
  // pay_type is removed so the chosen fields do not depend on the method. The address entry is set
  // to the shown name, mobile and address, replacing any "address" field the item had.
  base::Fields chosen = model::toFields(item);
  chosen.erase("pay_type");
  chosen["address"] = {address.name.value_or(""), address.mobile.value_or(""), address.address.value_or("")};
  return chosen;
}

}  // namespace

// Not bounds-checked; the road must be one below OrderRoad::Count, which the static_assert ties to
// the table's size.
const OrderRoadRow& rowOf(OrderRoad road) { return kOrderRoads[size_t(road)]; }

Confirmation cartOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                   base::Amount total, const model::Address& address) {
  // The chosen fields are taken while item is still held; in the braced return below, item->note
  // is read before std::move(item) hands the item to the request.
  base::Fields chosen = chosenOf(*item, address);
  return {{.road = OrderRoad::Goods,
           .lines = linesOf(lines),
           .note = item->note.value_or(""),
           .contact = contactOf(address),
           .total = total},
          std::move(chosen),
          {.cart = std::move(item)}};
}

Confirmation pointsOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                     base::Cents points, const model::Address& address) {
  base::Fields chosen = chosenOf(*item, address);
  // A points order shows a total of 0; its price travels as the fourth member, the points.
  return {{.road = OrderRoad::Points,
           .lines = linesOf(lines),
           .note = item->note.value_or(""),
           .contact = contactOf(address),
           .total = 0},
          std::move(chosen),
          {.cart = std::move(item)},
          points};
}

Confirmation flashOrderConfirmation(const model::Cart& line, std::shared_ptr<model::OrderMiaosPost> item, bool offer,
                                    base::Amount total, const model::Address& address) {
  // Flash and Offer differ only in the road recorded; both rows send through sendFlash. The single
  // line is copied into a one-element list so linesOf applies.
  base::Fields chosen = chosenOf(*item, address);
  return {{.road = offer ? OrderRoad::Offer : OrderRoad::Flash,
           .lines = linesOf({std::make_shared<model::Cart>(line)}),
           .note = item->note.value_or(""),
           .contact = contactOf(address),
           .total = total},
          std::move(chosen),
          {.flash = std::move(item)}};
}

Confirmation takeawayConfirmation(const std::string& note, base::Amount total, const model::Address& address,
                                  model::Models<model::FoodGoods> dishes) {
  // The only chosen field is the address id, and the count is always 1.
  base::Fields chosen = {{"addressid", address.iD.value_or("")}};
  return {{.road = OrderRoad::Takeaway, .note = note, .count = 1, .contact = contactOf(address), .total = total},
          std::move(chosen),
          {.addressId = address.iD, .note = note, .dishes = std::move(dishes)}};
}

Confirmation tableConfirmation(const std::string& note, std::optional<int> people, const OrderContact& contact,
                               base::Amount total, base::Fields registration, model::Models<model::FoodGoods> dishes) {
  // A table's chosen fields are the registration passed in; its request carries only the dishes,
  // with no reservation item until reservedConfirmation adds one.
  return {{.road = OrderRoad::Table, .note = note, .count = people, .contact = contact, .total = total},
          std::move(registration),
          {.dishes = std::move(dishes)}};
}

Confirmation bookingConfirmation(const model::Bespeak& booking, const std::optional<std::string>& bespeakid,
                                 base::Amount total) {
  // The contact comes from the booking's own fields, each missing one read as "".
  OrderContact contact{booking.name.value_or(""), booking.mobile.value_or(""), booking.address.value_or("")};
  return {{.road = OrderRoad::Booking,
           .note = booking.note.value_or(""),
           .count = booking.number,
           .contact = contact,
           .total = total},
          model::toFields(booking),
          {.bespeakid = bespeakid}};
}

// An id already set on the request wins; the item's bespeakid fills it only when the request has
// none. The item then becomes the reservation that sendReservation sends.
Confirmation reservedConfirmation(Confirmation registered, std::shared_ptr<model::OrderYuyuePost> item) {
  // A table's payment keeps the reservation's id, a booking's its category type.
  if (!registered.request.bespeakid) registered.request.bespeakid = item->bespeakid;
  registered.request.reservation = std::move(item);
  return registered;
}

Confirmation cinemaConfirmation(std::shared_ptr<model::OrderYuyueMoviePost> item, const OrderContact& member,
                                base::Amount total) {
  // Note and count are copied out before the item is moved into the request.
  std::string note = item->note.value_or("");
  int count = item->number;
  base::Fields chosen = model::toFields(*item);
  chosen.erase("pay_type");
  return {{.road = OrderRoad::Cinema, .note = note, .count = count, .contact = member, .total = total},
          std::move(chosen),
          {.tickets = std::move(item)}};
}

Confirmation unpaidOrderConfirmation(const std::string& orderId, base::Amount total) {
  // An unpaid order has no lines, chosen fields or request items; sendPayment needs only its order
  // id.
  return {{.road = OrderRoad::Unpaid, .total = total, .orderId = orderId}};
}

// Goods and Points repeat on their cart ids, Table and Booking on the reservation item's
// bespeakid, and Unpaid on the order id. Every other road, and any road lacking its item, gives
// nullopt.
std::optional<std::string> repeatOf(const Confirmation& confirmation) {
  const OrderRequest& request = confirmation.request;
  switch (confirmation.record.road) {
    case OrderRoad::Goods:
    case OrderRoad::Points:
      if (request.cart) return request.cart->cart_ids;
      break;
    case OrderRoad::Table:
    case OrderRoad::Booking:
      if (request.reservation) return request.reservation->bespeakid;
      break;
    case OrderRoad::Unpaid:
      return confirmation.record.orderId;
    default:
      break;
  }
  return std::nullopt;
}

// With no member signed in the contact is empty; the address is always "".
OrderContact memberContact() {
  auto member = model::User::currentUser();
  if (!member) return {};
  return {member->name.value_or(""), member->mobile.value_or(""), ""};
}

// Returns false when the road's request item or total is missing, in which case no call is made.
bool sendOrderRequest(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  // The method chosen replaces whatever pay type the form put into its item.
  return rowOf(confirmation.record.road).send(tag, confirmation, payType, std::move(call));
}

// Null dishes and dishes without a stored row (rowid of 0 or less) are skipped. Setting rowid to 0
// after removal makes a second call on the same dishes remove nothing, and the notification is
// posted only when at least one row went.
void deleteFoodCartRows(const model::Models<model::FoodGoods>& dishes) {
  model::Store& store = model::Store::shared();
  bool deleted = false;
  for (const auto& dish : dishes) {
    if (!dish || dish->rowid <= 0) continue;
    store.remove(*dish);
    dish->rowid = 0;
    deleted = true;
  }
  // A food cart on screen shows the rows that are left.
  if (deleted) base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
}

}  // namespace shop
