#include "services/payment_confirmer.h"

#include <memory>
#include <utility>

#include "base/run_loop.h"

namespace services {

void FakePaymentConfirmer::ask(const std::string& title, const std::string& amount,
                               std::function<void(bool confirmed)> answer) {
  questions_.push_back({title, amount});
  base::RunLoop::main().post([answer = std::move(answer), confirms = confirms_] { answer(confirms); });
}

void FakePaymentConfirmer::tell(const PaymentOutcome& outcome, std::function<void()> done) {
  outcomes_.push_back(outcome);
  base::RunLoop::main().post(std::move(done));
}

}  // namespace services
