#pragma once

// Reading the member's orders for the order a request without an answer may have made: the orders there
// before the first request, then the list page by page down to them and the whole detail of each new
// order, judged against what the lost request was for (order_judge.h). Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/money.h"
#include "shop/order_judge.h"
#include "shop/order_roads.h"

namespace shop {

// The ids of the member's orders as the first page of the list gives them before an order request;
// nullopt when that page cannot be read whole, a "y" without its list included: the earlier orders are
// then unknown, never none.
void readEarlierOrders(const api::Tag& tag, std::function<void(std::optional<std::vector<std::string>>)> done);

// What reading an order's detail came to: read whole; answered but not read whole (refused, or a "y"
// without what it needs), with the server's own text where it gave one: the order exists and its detail
// could not be read; or no answer at all: the network failed.
struct DetailRead {
  std::optional<ReadOrder> order{};   // read whole
  bool answered = false;              // an answer came, whole or not
  std::optional<std::string> said{};  // the server's own text of an answer not read whole
};

// The whole detail of an order, its lines page after page; not whole when any page is not.
void readWholeOrder(const api::Tag& tag, const std::string& id, std::function<void(DetailRead)> done);

// What a look-up is asked.
struct LookUpQuery {
  std::vector<std::string> earlier;  // the member's orders before the first request (fewer than a page: all)
  std::vector<std::string> own{};    // orders the session already knows (made or found): never judged again
  OrderRecord wanted{};              // what the lost request was for
};

// What a look-up found: the order, every new order clearly another, or nothing that can be told.
enum class LookUpOutcome { Found, RuledOut, Unread };
struct FoundOrder {
  std::string id;
  ReadOrder order;  // its detail, read whole
};
struct LookUpResult {
  LookUpOutcome outcome;
  std::optional<FoundOrder> order{};
};

void lookUpOrder(const api::Tag& tag, LookUpQuery query, std::function<void(LookUpResult)> done);

// Whether the order `id` is new since the `earlier` orders: the list read from its top down to them
// shows it above them (true), or not at all there (false); none when the list cannot tell (not read
// whole down to them, or not newest first).
void readWhetherNew(const api::Tag& tag, std::vector<std::string> earlier, std::string id,
                    std::function<void(std::optional<bool>)> done);

}  // namespace shop
