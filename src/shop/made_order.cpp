#include "shop/made_order.h"

#include <algorithm>

#include "api/api_client.h"
#include "kit/screens.h"
#include "model/mapping.h"
#include "model/models.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

using OrderIds = std::vector<std::string>;

// The ids on the newest page of the signed-in member's orders; nullopt, with what to say, when there is
// no list to read them from.
void readOrderIds(const api::Tag& tag,
                  std::function<void(std::optional<OrderIds> ids, std::optional<std::string> failure)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(std::nullopt, std::string(api::kLoginFirstText));
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(0, 20);
  fields["id"] = *memberId;
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, "order/orders", fields, [done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        // Only a list the server sent tells what exists: a refusal without one ("服务器繁忙") does not.
        if (error || !reply.is_object() || !reply.contains("orders") || !reply["orders"].is_array()) {
          auto object = error ? api::APIObject::infoWithError(*error) : api::APIObject::fromReply(reply);
          return done(std::nullopt, object->infoText().value_or(api::kNetworkFailureText));
        }
        OrderIds ids;
        auto thumbs = model::listFromJSON<model::OrderThumb>(reply["orders"]).value_or(model::Models<model::OrderThumb>{});
        for (const auto& thumb : thumbs)
          if (thumb && thumb->iD && !thumb->iD->empty()) ids.push_back(*thumb->iD);
        done(std::move(ids), std::nullopt);
      });
}

// Runs `ready` once the orders the member had before the confirmation's first order request are known
// (at once after the first time), with the failure to say when the list could not be read.
void knowEarlierOrders(const std::shared_ptr<MadeOrder>& made, const api::Tag& tag,
                       std::function<void(std::optional<std::string> failure)> ready) {
  if (made->earlierOrders()) return ready(std::nullopt);
  readOrderIds(tag, [made, ready](std::optional<OrderIds> ids, std::optional<std::string> failure) {
    if (ids) made->earlierRead(std::move(*ids));
    ready(ids ? std::nullopt : std::move(failure));
  });
}

// Whether an order's detail lists these goods: the same lines (goods and counts, in any order), or,
// where the goods have none, no lines and the same note.
bool holds(const api::OrderDetailReply& detail, const OrderGoods& goods) {
  std::vector<std::pair<std::string, int>> lines;
  for (const auto& line : detail.orders.value_or(model::Models<model::OrderDetail>{}))
    if (line) lines.emplace_back(line->product_id.value_or(""), line->number);
  if (goods.lines.empty()) return lines.empty() && detail.note.value_or("") == goods.note;
  auto wanted = goods.lines;
  std::sort(lines.begin(), lines.end());
  std::sort(wanted.begin(), wanted.end());
  return lines == wanted;
}

// Reads the details of the orders `ids` from the `next`th on, until one holds the goods.
void findAmong(const api::Tag& tag, std::shared_ptr<const OrderIds> ids, size_t next, const OrderGoods& goods,
               std::function<void(LostOrder)> done) {
  if (next == ids->size()) return done({LostOrderFound::None});
  api::APIClient::sharedClient().orderDetailWithTag(
      tag, (*ids)[next], 0, [tag, ids, next, goods, done](api::OrderDetailReply detail) {
        // An order that may be this one, unread, leaves the question open.
        if (!detail.reply || !detail.reply->isSuccess()) return done({LostOrderFound::Unread});
        if (holds(detail, goods))
          return done({LostOrderFound::Found, (*ids)[next], detail.pay_status.value_or("未付款") != "未付款"});
        findAmong(tag, ids, next + 1, goods, done);
      });
}

}  // namespace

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

void MadeOrder::sending(OrderGoods goods) {
  pending_ = true;
  goods_ = std::move(goods);
}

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

void sendOrderRequest(const std::shared_ptr<MadeOrder>& made, kit::QUVC& screen, OrderGoods goods,
                      std::function<void()> send, std::function<void()> dropped) {
  made->sending(std::move(goods));
  auto shown = ui::shared(&screen);
  knowEarlierOrders(made, api::Tag(shown), [made, shown, send, dropped](std::optional<std::string> failure) {
    // Without the earlier orders, an order this request made could not be told from the member's others
    // should its answer be lost: it is not sent.
    if (!failure && shown->isOnScreen()) return send();
    made->notSent();
    dropped();
    if (shown->isOnScreen()) ui::ProgressHUD::showErrorWithStatus(failure);
  });
}

void findLostOrder(const api::Tag& tag, const MadeOrder& made, std::function<void(LostOrder)> done) {
  if (!made.earlierOrders()) return done({LostOrderFound::Unread});
  auto earlier = *made.earlierOrders();
  readOrderIds(tag, [tag, earlier, goods = made.goods(), done](std::optional<OrderIds> ids, std::optional<std::string>) {
    if (!ids) return done({LostOrderFound::Unread});
    // Whatever the two clocks say, an order the list held before the first request is another's.
    auto fresh = std::make_shared<OrderIds>();
    for (auto& id : *ids)
      if (std::find(earlier.begin(), earlier.end(), id) == earlier.end()) fresh->push_back(std::move(id));
    findAmong(tag, fresh, 0, goods, done);
  });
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
