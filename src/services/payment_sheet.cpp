#include <memory>
#include <optional>
#include <utility>

#include "services/payment_confirmer.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace services {
namespace {

// The screen the member sees: the payment app's pages belong to it.
ui::ViewControllerPtr screenInFront() {
  ui::Window* window = ui::Application::shared().keyWindow();
  return window ? ui::frontViewController(window->rootViewController().get()) : nullptr;
}

}  // namespace

// One payment between its confirmation and the member's return to the application.
struct SheetPaymentConfirmer::Payment {
  std::weak_ptr<ui::ViewController> screen;
  bool hasScreen = false;  // no screen was in front (a window without one)
  std::string lookText = kLookInOrdersText;  // where the purchase shows, should its result be unknown
  std::shared_ptr<ui::ActionSheet> waiting;

  static std::shared_ptr<Payment> inFront() {
    auto payment = std::make_shared<Payment>();
    auto screen = screenInFront();
    payment->screen = screen;
    payment->hasScreen = screen != nullptr;
    if (auto* elsewhere = dynamic_cast<const ShowsPurchaseElsewhere*>(screen.get()))
      payment->lookText = elsewhere->unknownPaymentText();
    return payment;
  }

  std::shared_ptr<ui::ActionSheet> sheet(std::optional<std::string> title) const {
    auto sheet = ui::make<ui::ActionSheet>(std::move(title));
    if (hasScreen) sheet->setPresenter(screen);
    return sheet;
  }
};

void SheetPaymentConfirmer::ask(const std::string& title, const std::string& amount,
                                std::function<void(bool confirmed)> answer) {
  auto payment = Payment::inFront();
  current_ = payment;
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
  std::string text = title;
  if (!amount.empty()) text += (text.empty() ? "￥" : "  ￥") + amount;
  auto sheet = payment->sheet(text.empty() ? std::nullopt : std::optional<std::string>(text));
  std::weak_ptr<Payment> weakPayment = payment;
  sheet->addButtonWithTitle(kConfirmTitle, [pending, weakPayment] {
    // The payment app stays in front while the provider answers: nothing beneath can be tapped.
    if (auto payment = weakPayment.lock()) {
      payment->waiting = payment->sheet(std::string(kWaitingText));
      payment->waiting->show();
    }
    if (auto answer = std::exchange(*pending, nullptr)) answer(true);
  });
  sheet->setCancelButtonWithTitle(kCancelTitle, [pending] {
    if (auto answer = std::exchange(*pending, nullptr)) answer(false);
  });
  sheet->show();
}

void SheetPaymentConfirmer::tell(const PaymentOutcome& outcome, std::function<void()> done) {
  // The payment the member confirmed last; an answer without one (an order the app could not read)
  // belongs to the screen in front now.
  auto payment = std::exchange(current_, nullptr);
  if (!payment || !payment->waiting) payment = Payment::inFront();
  if (payment->waiting) payment->waiting->dismiss();
  std::string headline = outcome.paid ? kPaidText : outcome.text;
  auto sheet = payment->sheet(headline.empty() ? std::nullopt : std::optional<std::string>(headline));
  if (outcome.unknown) {
    sheet->setMessage(payment->lookText);
  } else if (outcome.paid && !outcome.amount.empty()) {
    sheet->setMessage("￥" + outcome.amount);
  } else if (!outcome.orderAmount.empty()) {
    // A payment of another amount than the order's: both, so the member can tell what happened.
    std::string taken = outcome.amount.empty() ? std::string() : "实付￥" + outcome.amount + "，";
    sheet->setMessage(taken + "订单金额￥" + outcome.orderAmount);
  }
  auto pending = std::make_shared<std::function<void()>>(std::move(done));
  sheet->setCancelButtonWithTitle(kDoneTitle, [pending] {
    if (auto done = std::exchange(*pending, nullptr)) done();
  });
  sheet->show();
}

}  // namespace services
