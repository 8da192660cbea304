#include <memory>
#include <optional>
#include <utility>

#include "services/payment_confirmer.h"
#include "ui/alert.h"

namespace services {

void SheetPaymentConfirmer::ask(const std::string& title, const std::string& amount,
                                std::function<void(bool confirmed)> answer) {
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
  auto reply = [pending](bool confirmed) {
    if (auto answer = std::exchange(*pending, nullptr)) answer(confirmed);
  };
  std::string text = title;
  if (!amount.empty()) text += (text.empty() ? "￥" : "  ￥") + amount;
  auto sheet = ui::make<ui::ActionSheet>(text.empty() ? std::nullopt : std::optional<std::string>(text));
  sheet->addButtonWithTitle("确认支付", [reply] { reply(true); });
  sheet->setCancelButtonWithTitle("取消", [reply] { reply(false); });
  sheet->show();
}

}  // namespace services
