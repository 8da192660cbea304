// Cart, order and payment operations.

#include "api/ops_support.h"
#include "base/money.h"

namespace api {

using namespace ops;

namespace {

// What the order detail reads from its reply.
struct OrderDetailMembers {
  // Stays null unless the reply's "dispatching" member fills it.
  std::shared_ptr<model::OrderDispatching> dispatching;
  // Read as text; the detail test shows a numeric pay_status of 1 arriving as "1".
  std::optional<std::string> note, pay_status;
  // Zero unless the reply gives a total; an amount written "88.50" is read as 8850.
  base::Amount total_price = 0;
  // Left empty when the reply has no orders, so a missing list can be told apart from an empty
  // one.
  std::optional<model::Models<model::OrderDetail>> orders;

  // These are the fields model::fillFromJSON fills below, each from the reply member of the same
  // name.
  QUILL_FIELDS {
    QUILL_FIELD(dispatching);
    QUILL_FIELD(note);
    QUILL_FIELD(pay_status);
    QUILL_FIELD(total_price);
    QUILL_FIELD(orders);
  }
};

// An order item's own fields, under their names.
template <class Item>
base::Fields itemFields(const Item& item) {
  // Starts from the common request fields and adds the item's own fields under the names its model
  // gives them.
  base::Fields dic = quDic();
  dic.update(model::toFields(item));
  return dic;
}

}  // namespace

ReplyBlock APIClient::myEncodePayWithError(PayCall call) {
  // Both pay models are read from the reply, each one null when absent, so the caller uses
  // whichever one the pay type produced.
  return payment(std::move(call), [](const json& r) {
    return std::tuple(objectAt<model::OrderWeixinPayResp>(r, "weixin"), objectAt<model::OrderAlipayResp>(r, "alipay"));
  });
}

void APIClient::inst_cart_productWithTag(const Tag& tag, const Text& productid, std::int32_t num, bool isJifen,
                                         ReplyCall call) {
  // Without a member id no request goes out.
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["product_id"] = text(productid);
  dic["num"] = decimal(num);
  // A type is sent only with isJifen; without it the field is absent.
  if (isJifen) dic["type"] = "2";
  loadWithTag(tag, "cart/inst_cart_product", dic, std::move(call));
}

void APIClient::up_cart_productWithTag(const Tag& tag, const Text& cart_id, std::int32_t num, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["cart_id"] = text(cart_id);
  dic["num"] = decimal(num);
  loadWithTag(tag, "cart/upd_cart", dic, std::move(call));
}

void APIClient::del_cart_productWithTag(const Tag& tag, const std::vector<std::string>& cartIdArr, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  // All the cart ids travel in one field, joined into one text.
  dic["cart_id"] = joined(cartIdArr);
  loadWithTag(tag, "cart/del_cart", dic, std::move(call));
}

void APIClient::cartListWithTag(const Tag& tag, bool isJifen, Completion<ListOf<model::Cart>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  if (isJifen) dic["type"] = "2";
  loadWithTagCallB(tag, "cart/cart_list?", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return listAt<model::Cart>(r, "cart"); }));
}

// The fields come from the submitted model alone, with no member check. Like every operation here
// that answers with pay models, it is sent once.
void APIClient::orderAddWithTag(const Tag& tag, const model::OrderSubmit& orderSubmit, PayCall call) {
  loadWithTagCallB(tag, "order/add_order", itemFields(orderSubmit), myEncodePayWithError(std::move(call)),
                   Sending::once);
}

void APIClient::orderMiaoshaWithTag(const Tag& tag, const model::OrderMiaosPost& orderSubmit, PayCall call) {
  loadWithTagCallB(tag, "order/neworder?", itemFields(orderSubmit), myEncodePayWithError(std::move(call)),
                   Sending::once);
}

void APIClient::orderFoodWithTag(const Tag& tag, base::Cents money, const Text& note, std::int32_t payType,
                                 const Text& addressid, PayCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["note"] = text(note);
  // The amount in cents is turned into text by base::centsText.
  dic["money"] = base::centsText(money);
  dic["pay_type"] = decimal(payType);
  dic["addressid"] = text(addressid);
  loadWithTagCallB(tag, "order/cate_order", dic, myEncodePayWithError(std::move(call)), Sending::once);
}

void APIClient::orderPayWithTag(const Tag& tag, const Text& order_id, std::int32_t payType, PayCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["order_id"] = text(order_id);
  dic["pay_type"] = decimal(payType);
  loadWithTagCallB(tag, "order/order_pay", dic, myEncodePayWithError(std::move(call)), Sending::once);
}

void APIClient::orderYufuWithTag(const Tag& tag, const model::OrderYuyuePost& orderSubmit, PayCall call) {
  loadWithTagCallB(tag, "bespeaks/buy_bespeak", itemFields(orderSubmit), myEncodePayWithError(std::move(call)),
                   Sending::once);
}

void APIClient::orderYufuMovieWithTag(const Tag& tag, const model::OrderYuyueMoviePost& orderSubmit, PayCall call) {
  loadWithTagCallB(tag, "order/moves_order", itemFields(orderSubmit), myEncodePayWithError(std::move(call)),
                   Sending::once);
}

void APIClient::orderListWithTag(const Tag& tag, std::int32_t page, Completion<ListOf<model::OrderThumb>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  // Asks for a page of kPageRow rows, and names the member "id".
  base::Fields dic = quDicWithPage(page, kPageRow);
  dic["id"] = *memberId;
  loadWithTagCallB(tag, "order/orders", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return listAt<model::OrderThumb>(r, "orders"); }));
}

void APIClient::orderDetailWithTag(const Tag& tag, const Text& order_id, std::int32_t page,
                                   std::function<void(OrderDetailReply)> call) {
  // Answers with an empty detail that carries only the reply object; used at the sign-in check and
  // on transport errors.
  auto answer = [call](APIObjectPtr reply) {
    if (!call) return;
    OrderDetailReply empty;
    empty.reply = std::move(reply);
    call(std::move(empty));
  };
  // Checked here rather than with memberCheck, because the completion takes a detail and not a
  // plain reply. With nobody signed in, the detail carries kLoginFirstText.
  auto memberId = signedInMemberId();
  if (!memberId) return answer(APIObject::infoWithErrorMessage(kLoginFirstText));
  base::Fields dic = quDicWithPage(page, kPageRow);
  // This endpoint names the member "memberid".
  dic["memberid"] = *memberId;
  dic["order_id"] = text(order_id);
  loadWithTagCallB(tag, "order/order_detail", dic,
                   [call, answer](const std::optional<base::http::Error>& error, const json& reply) {
                     if (error) return answer(APIObject::infoWithError(*error));
                     // A transport error has already reached the completion; a missing completion
                     // ends here, before the reply is read.
                     if (!call) return;
                     // Filled whatever the status, so a refused reply still hands on the members
                     // it holds.
                     OrderDetailMembers read;
                     model::fillFromJSON(read, reply);
                     // The reply object is built from the same reply, so its status and info
                     // travel with the six values.
                     call(OrderDetailReply{std::move(read.dispatching), std::move(read.note),
                                           std::move(read.pay_status), read.total_price, std::move(read.orders),
                                           APIObject::fromReply(reply)});
                   });
}

}  // namespace api
