#include "shop/order_roads.h"

#include "model/user.h"

namespace shop {

namespace {

std::vector<RecordLine> linesOf(const model::Models<model::Cart>& carts) {
  std::vector<RecordLine> lines;
  // A server cart line names its goods by gift_id; goods detail's flash-sale line by its own id.
  for (const auto& cart : carts)
    lines.push_back({cart->gift_id && !cart->gift_id->empty() ? *cart->gift_id : cart->iD.value_or(""), cart->num,
                     cart->color.value_or(""), cart->size.value_or("")});
  return lines;
}

}  // namespace

const OrderRoadRow& rowOf(OrderRoad road) {
  for (const auto& row : kOrderRoads)
    if (row.road == road) return row;
  return kOrderRoads[0];
}

Confirmation cartOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item,
                                   base::Amount total) {
  return {{.road = OrderRoad::Goods, .lines = linesOf(lines), .total = total}, {.cart = std::move(item)}};
}

Confirmation pointsOrderConfirmation(const model::Models<model::Cart>& lines, std::shared_ptr<model::OrderSubmit> item) {
  return {{.road = OrderRoad::Points, .lines = linesOf(lines), .total = 0}, {.cart = std::move(item)}};
}

Confirmation flashOrderConfirmation(const model::Cart& line, std::shared_ptr<model::OrderMiaosPost> item, bool offer,
                                    base::Amount total) {
  auto lines = linesOf({std::make_shared<model::Cart>(line)});
  return {{.road = offer ? OrderRoad::Offer : OrderRoad::Flash, .lines = std::move(lines), .total = total},
          {.flash = std::move(item)}};
}

Confirmation takeawayConfirmation(const std::string& note, base::Amount total, const model::Address& address) {
  OrderContact contact{address.name.value_or(""), address.mobile.value_or(""), address.address.value_or("")};
  return {{.road = OrderRoad::Takeaway, .note = note, .count = 1, .contact = contact, .total = total},
          {.addressId = address.iD, .note = note}};
}

Confirmation tableConfirmation(std::shared_ptr<model::OrderYuyuePost> item, const std::optional<std::string>& bespeakid,
                               const std::string& note, std::optional<int> people, const OrderContact& contact,
                               base::Amount total) {
  return {{.road = OrderRoad::Table, .note = note, .count = people, .contact = contact, .total = total},
          {.reservation = std::move(item), .bespeakid = bespeakid}};
}

Confirmation bookingConfirmation(std::shared_ptr<model::OrderYuyuePost> item, const std::optional<std::string>& bespeakid,
                                 const std::string& note, int count, const OrderContact& contact, base::Amount total) {
  return {{.road = OrderRoad::Booking, .note = note, .count = count, .contact = contact, .total = total},
          {.reservation = std::move(item), .bespeakid = bespeakid}};
}

Confirmation cinemaConfirmation(std::shared_ptr<model::OrderYuyueMoviePost> item, const OrderContact& member,
                                base::Amount total) {
  std::string note = item->note.value_or("");
  int count = item->number;
  return {{.road = OrderRoad::Cinema, .note = note, .count = count, .contact = member, .total = total},
          {.tickets = std::move(item)}};
}

Confirmation unpaidOrderConfirmation(const std::string& orderId, base::Amount total) {
  return {{.road = OrderRoad::Unpaid, .total = total, .orderId = orderId}, {}};
}

OrderContact memberContact() {
  auto member = model::User::currentUser();
  if (!member) return {};
  return {member->name.value_or(""), member->mobile.value_or(""), ""};
}

bool sendOrderRequest(const api::Tag& tag, const Confirmation& confirmation, int payType, api::PayCall call) {
  auto& client = api::APIClient::sharedClient();
  const OrderRequest& request = confirmation.request;
  // The method chosen replaces whatever pay type the form put into its item.
  switch (confirmation.record.road) {
    case OrderRoad::Goods:
    case OrderRoad::Points:
      if (!request.cart) break;
      request.cart->pay_type = payType;
      client.orderAddWithTag(tag, *request.cart, std::move(call));
      return true;
    case OrderRoad::Flash:
    case OrderRoad::Offer:
      if (!request.flash) break;
      request.flash->pay_type = payType;
      client.orderMiaoshaWithTag(tag, *request.flash, std::move(call));
      return true;
    case OrderRoad::Takeaway:
      if (!confirmation.record.total) break;
      client.orderFoodWithTag(tag, *confirmation.record.total, request.note, payType, request.addressId,
                              std::move(call));
      return true;
    case OrderRoad::Table:
    case OrderRoad::Booking:
      if (!request.reservation) break;
      request.reservation->pay_type = payType;
      client.orderYufuWithTag(tag, *request.reservation, std::move(call));
      return true;
    case OrderRoad::Cinema:
      if (!request.tickets) break;
      request.tickets->pay_type = payType;
      client.orderYufuMovieWithTag(tag, *request.tickets, std::move(call));
      return true;
    case OrderRoad::Unpaid:
      client.orderPayWithTag(tag, confirmation.record.orderId, payType, std::move(call));
      return true;
  }
  return false;
}

}  // namespace shop
