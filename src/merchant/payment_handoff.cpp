#include "merchant/payment_handoff.h"

#include "kit/screens.h"

namespace merchant {

ui::ViewControllerPtr makePaymentScreen(const PaymentOrder& order) {
  (void)order;
  return ui::make<kit::StandInVC>("支付");
}

}  // namespace merchant
