#pragma once

// How the order list and an order's detail are read after an order request lost its answer, and when an
// order read is the one the member confirms: read whole or not at all; the confirmation's own only when
// everything the server tells matches; another only on evidence of another purchase, never on what a
// server may word its own way (a total, a note, a status).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/money.h"
#include "shop/order_roads.h"

namespace shop {

// The order list's page, and an order's lines' page: a page of this many may have more after it.
inline constexpr int kOrderPage = 20;

// A count written in digits ("2"); nullopt for anything else ("", " 2", "2人", more than nine digits).
std::optional<int> countOfText(std::string_view text);

// One order of a page of the member's order list.
struct ListedOrder {
  std::string id;
  std::optional<int> count{};        // "num", when it is a whole number
  std::optional<std::string> time{};  // "ordertime", when it is written "yyyy-MM-dd HH:mm:ss"
};
// The orders of a reply of "order/orders", only when read whole: status "y" and "orders" a list whose
// every entry is an object with an id. nullopt for anything else: a "y" without its list tells nothing
// of which orders there are.
std::optional<std::vector<ListedOrder>> listedOrdersOf(const nlohmann::json& reply);

// Whether what was read of the list, in the order read, runs newest first as far as it tells: the
// earlier orders met together at its end, and no order time rising. Where nothing new was read, only on
// evidence, since a list oldest first shows a full page of earlier orders the same before and after an
// order: fewer than a page of earlier orders (a new one would be on the first page either way), or
// order times in the known shape that fall.
bool readsNewestFirst(const std::vector<ListedOrder>& read, const std::vector<std::string>& earlier);

// An order's payment status: only "已付款" is paid and only "未付款" unpaid; any other wording says
// neither.
enum class PayStatus { Unpaid, Paid, Unknown };
PayStatus payStatusOf(const nlohmann::json& status);

struct ReadLine {
  std::string goods;
  int count = 0;
  bool operator==(const ReadLine&) const = default;
};
// An order as one page of "order/order_detail" tells it, read whole.
struct ReadOrder {
  std::vector<ReadLine> lines{};
  std::optional<std::string> note{};  // none where the server tells none (absent or null)
  std::optional<base::Cents> total{};  // none where the server tells none, or no plain amount
  PayStatus status = PayStatus::Unknown;
  std::optional<OrderContact> contact{};  // "dispatching", when it is an object; what it leaves out reads ""
  // The points its lines took, in hundredths as prices are held: none when a line tells none as a
  // whole number ("integral").
  std::optional<base::Cents> points{};
};
// The order of a reply of "order/order_detail", only when read whole: status "y" and a list of lines each
// with a goods id and a count (empty where the order lists none). nullopt for anything else. A total
// that is no plain amount is told as none: the rest of the order still reads.
std::optional<ReadOrder> readOrderOf(const nlohmann::json& reply);

// Whether an order new since the first request is the one the member now confirms (`wanted`), judged by
// one table of rules, a row a field the server tells (order_judge.cpp): the kind of order, its goods,
// their counts (summed over lines; where it lists no goods, the count of its entry in the list), the
// colour and size its note names, the delivery mobile, the total, the note, the consignee and the
// address.
// Same only on the whole: every field told and the same as the record holds it.
// Other only on what no server's wording can fake: other goods, another count, another kind (goods lines
//   where we have none or none where we have them, an address on tickets), a mobile of other digits
//   once spaces, dashes and a leading "+86" are put aside, a colour or size value that is neither a
//   beginning of ours nor begins with ours.
// Unknown for anything else: a total, a note, a consignee or an address that differs (a server
//   reprices, cuts, escapes, words them its own way), a field it leaves out, a value written otherwise.
enum class OrderMatch { Same, Other, Unknown };
OrderMatch matchOf(const ReadOrder& order, std::optional<int> listedCount, const OrderRecord& wanted);

}  // namespace shop
