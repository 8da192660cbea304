/*
 * Builds the payment screen for a booking through shop::payScreenFor: the callback gives it the
 * reservation item (with its bespeakid) or the movie reservation item, then the goods.
 */
#include "merchant/payment_handoff.h"

#include "shop/order_pay_type_vc.h"

namespace merchant {

ui::ViewControllerPtr makePaymentScreen(const PaymentOrder& order) {
  return shop::payScreenFor(order.made, order.money, [&](shop::OrderPayTypeVC& pay) {
    if (order.itemYuyue) {
      pay.setItemYuyue(order.itemYuyue);
      pay.setBespeakid(order.bespeakid);
    } else if (order.itemMovieYuyue) {
      pay.setItemMovieYuyue(order.itemMovieYuyue);
    }
    pay.setOrderGoods(order.goods);
  });
}

}  // namespace merchant
