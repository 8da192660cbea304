/*
 * Builds the outcomes the payment pages show from a provider's reply, and implements the test
 * confirmer, which records each call and answers later on the main run loop.
 */
#include "services/payment_confirmer.h"

#include <memory>
#include <utility>

#include "base/money.h"
#include "base/run_loop.h"

namespace services {

PaymentOutcome paidOutcome(const std::optional<nlohmann::json>& reply, const std::string& orderAmount) {
  PaymentOutcome outcome;
  outcome.paid = true;
  auto ordered = base::plainAmountCents(orderAmount);
  const nlohmann::json* fee = nullptr;
  if (reply && reply->is_object()) {
    auto it = reply->find("total_fee");
    if (it != reply->end() && !it->is_null()) fee = &*it;
  }
  // Take an order of "12.50". A reply naming the same amount is paid with that amount. A different
  // amount sets paid false and carries both amounts. No "total_fee", or a null one, takes the
  // order's amount. An unreadable one leaves amount empty and counts as a mismatch.
  auto paid = fee ? base::plainAmountCentsOf(*fee) : std::nullopt;
  if (paid) outcome.amount = base::centsText(*paid);
  if (!ordered) return outcome;
  if (!fee) {
    outcome.amount = base::centsText(*ordered);
  } else if (paid != ordered) {
    outcome.paid = false;
    outcome.text = kAmountMismatchText;
    outcome.orderAmount = base::centsText(*ordered);
  }
  return outcome;
}

PaymentOutcome unansweredOutcome() {
  PaymentOutcome outcome;
  outcome.text = kUnknownResultText;
  outcome.unknown = true;
  return outcome;
}

void FakePaymentConfirmer::ask(const std::string& title, const std::string& amount,
                               std::function<void(bool confirmed)> answer) {
  questions_.push_back({title, amount});
  // The confirmation is captured at ask time, so calling setConfirms afterwards does not change an
  // answer already queued.
  base::RunLoop::main().post([answer = std::move(answer), confirms = confirms_] { answer(confirms); });
}

void FakePaymentConfirmer::tell(const PaymentOutcome& outcome, std::function<void()> done) {
  outcomes_.push_back(outcome);
  base::RunLoop::main().post(std::move(done));
}

}  // namespace services
