// Fuel-card and image-upload operations.

#include "api/ops_support.h"
#include "model/foundation.h"

namespace api {

using namespace ops;

void APIClient::imguploadWithTag(const Tag& tag, const base::Bitmap& photo, Completion<std::optional<std::string>> call) {
  base::Fields dic = quDic();
  addSignKey(dic);
  // The photo is JPEG-encoded at kPhotoQuality and sent as the single multipart part "userfile",
  // named "aaa.jpg".
  std::string jpeg = base::encodeJPEG(photo, kPhotoQuality);
  postWithGroup(
      tag.groupKey(), "imgupload", dic,
      [&jpeg](base::http::MultipartForm& form) {
        form.appendPartWithFileData(std::move(jpeg), "userfile", "aaa.jpg", "image/jpg");
      },
      // The completion holds the tag, so the screen lives until it has run, as on every other road.
      [keepAlive = tag, call = std::move(call)](const json& reply, APIObjectPtr object) {
        // The uploaded file's URL is read from the reply's data.file_url. The reply object is
        // handed on alongside it.
        if (call) call(textAt(replyMember(reply, "data"), "file_url"), std::move(object));
      });
}

void APIClient::oilRegisterWithTag(const Tag& tag, const Text& cname, const Text& mobile, const Text& cardno,
                                   const Text& car_cardno, const Text& card_img_1, const Text& card_img_2,
                                   const Text& car_img, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  using namespace QUAdditions;
  base::Fields dic = quDic();
  setNeedStr(dic, memberId, "member_id");
  setNeedStr(dic, cname, "name");
  setNeedStr(dic, mobile, "mobile");
  setNeedStr(dic, cardno, "cardno");
  setValidStr(dic, car_cardno, "car_cardno");
  setValidStr(dic, card_img_1, "card_img_1");
  setValidStr(dic, card_img_2, "card_img_2");
  // The car photo is sent under the key "car_card_img", not "car_img".
  setValidStr(dic, car_img, "car_card_img");
  loadWithTag(tag, "jyk/add_jyk", dic, std::move(call), Sending::once);
}

void APIClient::oilCardListWithTag(const Tag& tag, Completion<ListOf<model::OilCard>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  QUAdditions::setNeedStr(dic, memberId, "member_id");
  loadWithTagCallB(tag, "jyk/get_jyk", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return listAt<model::OilCard>(r, "data"); }));
}

void APIClient::oilCardRechargeWithTag(const Tag& tag, const Text& jyk_id, std::int32_t page,
                                       Completion<ListOf<model::OilCardDetail>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDicWithPage(page, kPageRow);
  QUAdditions::setNeedStr(dic, memberId, "member_id");
  QUAdditions::setNeedStr(dic, jyk_id, "jyk_id");
  loadWithTagCallB(tag, "jyk/get_recharge", dic, valuesAndReply(std::move(call), [](const json& r) {
                     // A card without records is an empty list, not a missing one; a refusal that
                     // carries no list says nothing of the records.
                     auto list = listAt<model::OilCardDetail>(replyMember(r, "data"), "list");
                     // For example, status "y" with no data.list gives an empty list, while status
                     // "n" without a list gives nil.
                     if (list || replyMember(r, "status") != "y") return list;
                     return ListOf<model::OilCardDetail>(std::in_place);
                   }));
}

void APIClient::oilOrderPayWithTag(const Tag& tag, const Text& jyk_card_code, const Text& money,
                                   std::int32_t pay_method, PayCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  QUAdditions::setNeedStr(dic, memberId, "member_id");
  QUAdditions::setNeedStr(dic, jyk_card_code, "jyk_card_code");
  QUAdditions::setNeedStr(dic, money, "money");
  // The payment method is sent as decimal text.
  dic["pay_method"] = decimal(pay_method);
  // One "data" object serves both payment services; a top-up changes no member data, so no notification.
  loadWithTagCallB(tag, "jyk/add_recharge", dic, valuesAndReply(std::move(call), [](const json& r) {
                     // Both payment objects are read from the same "data" object, so the caller
                     // takes the one that matches the pay_method it sent.
                     return std::tuple(objectAt<model::OrderWeixinPayResp>(r, "data"),
                                       objectAt<model::OrderAlipayResp>(r, "data"));
                   }),
                   Sending::once);
}

}  // namespace api
