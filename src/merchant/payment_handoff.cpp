#include "merchant/payment_handoff.h"

#include "shop/order_pay_type_vc.h"

namespace merchant {

ui::ViewControllerPtr makePaymentScreen(const PaymentOrder& order) {
  auto pay = ui::make<shop::OrderPayTypeVC>();
  pay->setMoney(order.money);
  if (order.itemYuyue) {
    pay->setItemYuyue(order.itemYuyue);
    pay->setBespeakid(order.bespeakid);
  } else if (order.itemMovieYuyue) {
    pay->setItemMovieYuyue(order.itemMovieYuyue);
  }
  return pay;
}

}  // namespace merchant
