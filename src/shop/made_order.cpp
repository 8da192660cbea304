#include "shop/made_order.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "api/api_client.h"
#include "kit/screens.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using OrderIds = std::vector<std::string>;
using Reply = std::function<void(const nlohmann::json& reply)>;

constexpr std::int32_t kPage = 20;
// Pages of the order list read at most, past which a list that never reaches an earlier order is
// taken for one that cannot be read.
constexpr std::int32_t kMostPages = 50;

// An id as the servers write it: a text that is not empty, or a whole number.
std::optional<std::string> idOf(const nlohmann::json& value) {
  if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  return std::nullopt;
}

// A count as the servers write it: a whole number from 0, or a text of its digits.
std::optional<int> countOf(const nlohmann::json& value) {
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 999999999)
    return static_cast<int>(value.get<std::int64_t>());
  if (!value.is_string()) return std::nullopt;
  return countOfText(value.get_ref<const std::string&>());
}

bool isYes(const nlohmann::json& reply) { return reply.is_object() && reply.value("status", nlohmann::json()) == "y"; }

// The reply of one page of a member's request, or null when none came back to read.
void askPage(const api::Tag& tag, const char* path, base::Fields fields, Reply done) {
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, path, fields, [done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        done(error ? nlohmann::json() : reply);
      });
}

void askOrderPage(const api::Tag& tag, std::int32_t page, Reply done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(nlohmann::json());
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kPage);
  fields["id"] = *memberId;
  askPage(tag, "order/orders", std::move(fields), std::move(done));
}

// The whole detail of an order, its lines page after page; nullopt when any page cannot be read whole.
void readWholeOrder(const api::Tag& tag, std::string id, std::int32_t page, ReadOrder sofar,
                    std::function<void(std::optional<ReadOrder>)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(std::nullopt);
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kPage);
  fields["memberid"] = *memberId;
  fields["order_id"] = id;
  askPage(tag, "order/order_detail", std::move(fields),
          [tag, id, page, sofar = std::move(sofar), done](const nlohmann::json& reply) mutable {
            auto read = readOrderOf(reply);
            if (!read || page >= kMostPages) return done(std::nullopt);
            size_t lines = read->lines.size();
            sofar.lines.insert(sofar.lines.end(), read->lines.begin(), read->lines.end());
            if (page == 0) {
              sofar.note = read->note;
              sofar.total = read->total;
              sofar.paid = read->paid;
            }
            // A full page of lines may have more after it.
            if (lines == kPage) return readWholeOrder(tag, id, page + 1, std::move(sofar), done);
            done(std::move(sofar));
          });
}

// Runs `ready` once the orders the member had before the confirmation's first order request are known,
// or could not be read (then they stay unknown, to be read again before a later request).
void knowEarlierOrders(const std::shared_ptr<MadeOrder>& made, const api::Tag& tag, std::function<void()> ready) {
  if (made->earlierOrders()) return ready();
  askOrderPage(tag, 0, [made, ready](const nlohmann::json& reply) {
    if (auto listed = listedOrdersOf(reply)) {
      OrderIds ids;
      for (auto& order : *listed) ids.push_back(std::move(order.id));
      made->earlierRead(std::move(ids));
    }
    ready();
  });
}

// One look-up: the orders new since the first request, gathered page by page, then read one by one.
struct LookUp {
  api::Tag tag;
  OrderIds earlier;
  OrderGoods wanted;
  std::function<void(LostOrder)> done;
  std::vector<ListedOrder> fresh{};
  bool unsure = false;  // a new order was read but not told apart
};

void judgeFrom(const std::shared_ptr<LookUp>& look, size_t next) {
  if (next == look->fresh.size())
    return look->done({look->unsure ? LostOrderFound::Unread : LostOrderFound::None});
  const ListedOrder& listed = look->fresh[next];
  readWholeOrder(look->tag, listed.id, 0, {}, [look, next](std::optional<ReadOrder> order) {
    const ListedOrder& listed = look->fresh[next];
    OrderMatch match = order ? matchOf(*order, listed.count, look->wanted) : OrderMatch::Unknown;
    if (match == OrderMatch::Same) return look->done({LostOrderFound::Found, listed.id, order->total, order->paid});
    if (match == OrderMatch::Unknown) look->unsure = true;
    judgeFrom(look, next + 1);
  });
}

void gatherFrom(const std::shared_ptr<LookUp>& look, std::int32_t page) {
  askOrderPage(look->tag, page, [look, page](const nlohmann::json& reply) {
    auto listed = listedOrdersOf(reply);
    if (!listed || page >= kMostPages) return look->done({LostOrderFound::Unread});
    // Newest first: the first order that was there before the first request ends the new ones,
    // whatever the two clocks say.
    for (auto& order : *listed) {
      if (std::find(look->earlier.begin(), look->earlier.end(), order.id) != look->earlier.end())
        return judgeFrom(look, 0);
      look->fresh.push_back(std::move(order));
    }
    if (listed->size() >= kPage) return gatherFrom(look, page + 1);
    judgeFrom(look, 0);
  });
}

}  // namespace

std::optional<int> countOfText(std::string_view text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(std::string(text));
}

std::optional<std::vector<ListedOrder>> listedOrdersOf(const nlohmann::json& reply) {
  if (!isYes(reply)) return std::nullopt;
  std::vector<ListedOrder> orders;
  auto list = reply.find("orders");
  // A member with no orders.
  if (list == reply.end() || list->is_null()) return orders;
  if (!list->is_array()) return std::nullopt;
  for (const auto& entry : *list) {
    if (!entry.is_object()) return std::nullopt;
    auto id = idOf(entry.value("id", nlohmann::json()));
    if (!id) return std::nullopt;
    orders.push_back({*id, countOf(entry.value("num", nlohmann::json()))});
  }
  return orders;
}

std::optional<ReadOrder> readOrderOf(const nlohmann::json& reply) {
  if (!isYes(reply)) return std::nullopt;
  auto lines = reply.find("orders");
  if (lines == reply.end() || !lines->is_array()) return std::nullopt;
  auto total = base::amountCentsOf(reply.value("total_price", nlohmann::json()));
  if (!total) return std::nullopt;
  ReadOrder order;
  order.total = *total;
  for (const auto& line : *lines) {
    if (!line.is_object()) return std::nullopt;
    auto goods = idOf(line.value("product_id", nlohmann::json()));
    auto count = countOf(line.value("number", nlohmann::json()));
    if (!goods || !count || *count == 0) return std::nullopt;
    order.lines.emplace_back(*goods, *count);
  }
  auto note = reply.value("note", nlohmann::json());
  if (note.is_string()) {
    order.note = note.get<std::string>();
  } else if (!note.is_null()) {
    return std::nullopt;
  }
  auto status = reply.value("pay_status", nlohmann::json());
  order.paid = status.is_string() && status.get<std::string>() != "未付款";
  return order;
}

OrderMatch matchOf(const ReadOrder& order, std::optional<int> listedCount, const OrderGoods& wanted) {
  bool sameTotal = wanted.total && order.total == *wanted.total;
  if (wanted.lines.empty()) {
    // Goods lines where we have none, or another note: another order.
    if (!order.lines.empty() || order.note != wanted.note) return OrderMatch::Other;
    bool sameCount = wanted.count && listedCount == wanted.count;
    return sameTotal && sameCount ? OrderMatch::Same : OrderMatch::Unknown;
  }
  auto lines = order.lines;
  auto ours = wanted.lines;
  std::sort(lines.begin(), lines.end());
  std::sort(ours.begin(), ours.end());
  if (lines == ours) return sameTotal ? OrderMatch::Same : OrderMatch::Other;
  std::vector<std::string> goods, ourGoods;
  for (const auto& line : lines) goods.push_back(line.first);
  for (const auto& line : ours) ourGoods.push_back(line.first);
  auto has = [&](const std::string& id) { return std::find(goods.begin(), goods.end(), id) != goods.end(); };
  if (!std::all_of(ourGoods.begin(), ourGoods.end(), has)) return OrderMatch::Other;
  // Our very goods in other counts: another order.
  goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
  ourGoods.erase(std::unique(ourGoods.begin(), ourGoods.end()), ourGoods.end());
  if (goods == ourGoods) return OrderMatch::Other;
  // Our goods and more: the server may have added to ours.
  return OrderMatch::Unknown;
}

OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply) {
  if (!reply || reply->isFailureWithoutAnswer()) return OrderAnswer::Unknown;
  // A refusal, or the member check, which answers on the device without sending anything.
  return reply->isSuccess() ? OrderAnswer::Made : OrderAnswer::Refused;
}

OrderAnswer orderRequestAnswerOf(const api::APIObjectPtr& reply) {
  OrderAnswer answer = orderAnswerOf(reply);
  if (answer == OrderAnswer::Made && (!reply->order_id || reply->order_id->empty())) return OrderAnswer::Unknown;
  return answer;
}

void MadeOrder::sending() { pending_ = true; }

void MadeOrder::notSent() { answered(OrderAnswer::Refused, std::nullopt, 0); }

void MadeOrder::answered(OrderAnswer answer, const std::optional<std::string>& named, base::Amount amount) {
  pending_ = false;
  if (answer == OrderAnswer::Unknown) {
    mayExist_ = true;
  } else if (answer == OrderAnswer::Made && named && !named->empty() && !orderId) {
    orderId = named;
    money = amount;
  }
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& then : waiting) then();
}

void MadeOrder::listRead(const std::optional<std::string>& found, base::Amount amount) {
  mayExist_ = false;
  if (found && !orderId) {
    orderId = found;
    money = amount;
  }
}

void MadeOrder::whenAnswered(std::function<void()> then) {
  if (!pending_) return then();
  waiting_.push_back(std::move(then));
}

void sendOrderRequest(const std::shared_ptr<MadeOrder>& made, kit::QUVC& screen, std::function<void()> send,
                      std::function<void()> dropped) {
  made->sending();
  auto shown = ui::shared(&screen);
  // The earlier orders never stop an order: unread, they only leave a lost one impossible to find.
  knowEarlierOrders(made, api::Tag(shown), [made, shown, send, dropped] {
    if (shown->isOnScreen()) return send();
    made->notSent();
    dropped();
  });
}

void findLostOrder(const api::Tag& tag, const MadeOrder& made, OrderGoods wanted, std::function<void(LostOrder)> done) {
  // Without the orders from before, no order can be told new.
  if (!made.earlierOrders()) return done({LostOrderFound::Unread});
  gatherFrom(std::make_shared<LookUp>(LookUp{tag, *made.earlierOrders(), std::move(wanted), std::move(done)}), 0);
}

void tellOrderMayExist(kit::QUVC& screen) {
  if (!screen.isOnScreen()) return;
  ui::ProgressHUD::dismiss();
  auto alert = ui::make<ui::AlertView>(std::string("提示"), std::string(kOrderMayExistText));
  std::weak_ptr<ui::ViewController> weakScreen = ui::shared(&screen);
  alert->setPresenter(weakScreen);
  alert->addButton("取消", ui::AlertView::ButtonType::Cancel);
  alert->addButton("我的订单", ui::AlertView::ButtonType::Default, [weakScreen](ui::AlertView&) {
    auto screen = weakScreen.lock();
    ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (nav) nav->pushViewController(kit::ScreenRegistry::shared().orderList(), true);
  });
  alert->show();
}

}  // namespace shop
