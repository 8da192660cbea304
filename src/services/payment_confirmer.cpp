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

}  // namespace services
