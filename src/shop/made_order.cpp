#include "shop/made_order.h"

#include "api/api_client.h"
#include "kit/screens.h"
#include "model/code_tables.h"
#include "model/mapping.h"
#include "model/models.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

namespace {

// How far behind the device's clock the server's may run and still date the order "since": server
// times come in whole seconds, and two clocks are never quite the same.
constexpr double kClockSlack = 120;

bool isLostOrder(const model::OrderThumb& thumb, const LostOrder& order) {
  if (!thumb.iD || thumb.iD->empty()) return false;
  if (order.unpaid && thumb.pay_status != "未付款") return false;
  if (thumb.money != order.amount) return false;
  if (order.count && thumb.num != *order.count) return false;
  auto made = AFDataDefine_Additions::timeValue(thumb.ordertime.value_or(""));
  return made && *made >= order.since - kClockSlack;
}

}  // namespace

OrderAnswer orderAnswerOf(const api::APIObjectPtr& reply) {
  if (!reply || reply->isFailureWithoutAnswer()) return OrderAnswer::Unknown;
  // A refusal, or the member check, which answers on the device without sending anything.
  return reply->isSuccess() ? OrderAnswer::Made : OrderAnswer::Refused;
}

void MadeOrder::sending() {
  pending_ = true;
  if (!firstSent_) firstSent_ = AFDataDefine_Additions::currentCustomDate();
}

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

void findLostOrder(const api::Tag& tag, const LostOrder& order,
                   std::function<void(LostOrderFound found, std::optional<std::string> orderId)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(LostOrderFound::Unread, std::nullopt);
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(0, 20);
  fields["id"] = *memberId;
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, "order/orders", fields,
      [order, done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        // Only a list the server sent tells what exists: a refusal without one ("服务器繁忙") does not.
        if (error || !reply.is_object() || !reply.contains("orders") || !reply["orders"].is_array())
          return done(LostOrderFound::Unread, std::nullopt);
        auto thumbs = model::listFromJSON<model::OrderThumb>(reply["orders"]).value_or(model::Models<model::OrderThumb>{});
        for (const auto& thumb : thumbs) {
          if (thumb && isLostOrder(*thumb, order)) return done(LostOrderFound::Found, thumb->iD);
        }
        done(LostOrderFound::None, std::nullopt);
      });
}

bool saysOrderMayExist(LostOrderFound found, kit::QUVC& screen) {
  if (found != LostOrderFound::Unread) return false;
  if (!screen.isOnScreen()) return true;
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
  return true;
}

}  // namespace shop
