#pragma once

// What every road that creates an order shares: the order record, the pay types, the delivery
// address and the reply with the pay parameters.

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "context.h"

namespace sandbox {

// Pay types of an order: cash on delivery, WeChat Pay, Alipay, points.
enum PayType : int { kCashOnDelivery = 1, kWechatPay = 2, kAlipay = 3, kPoints = 4 };

// The payment status as the order list and detail word it; exactly "未付款" marks an unpaid order.
inline constexpr const char* kUnpaid = "未付款";
inline constexpr const char* kPaid = "已付款";
inline constexpr const char* kPayOnDelivery = "货到付款";

// Who receives an order, and where.
struct Delivery {
  std::string consignee, mobile, address;
};
// The member's own delivery address of that id; refuses another member's or an unknown one.
Delivery ownAddress(Context& ctx, int64_t memberId, const std::string& addressId);

struct OrderLine {
  std::string productId, name, img;
  int64_t number = 0;
  int64_t cents = 0;   // the line's amount
  int64_t points = 0;  // the line's points
};

// Members left out of an initialiser stay empty.
struct NewOrder {
  int64_t memberId = 0;
  std::string kind{};  // goods, points, flash, food, booking, table, cinema
  int payType = kWechatPay;
  int pickUp = 0;
  Delivery delivery{};
  std::string pstime{}, note{};
  std::string subject{}, body{};  // what the payment services show
  int64_t cents = 0, points = 0, num = 0;
  std::vector<OrderLine> lines{};
};

// Inserts the order and its lines; runs inside the caller's transaction. A points order is paid at
// once. The new order's id.
int64_t insertOrder(Context& ctx, const NewOrder& order);
// The same in a transaction of its own.
int64_t placeOrder(Context& ctx, const NewOrder& order);

// The reply of a road that created or re-priced an order: "order_id", and the pay parameters of the
// order's pay type ("weixin" for 2, "alipay" for 3). Issues a WeChat prepay id, so it runs after the
// order is stored.
nlohmann::json payReply(Context& ctx, int64_t orderId, const std::string& info);

// The "pay_type" field, one of `allowed`.
int payTypeField(const Request& req, std::initializer_list<int> allowed);

}  // namespace sandbox
