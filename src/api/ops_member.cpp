// Member and address operations.

#include "api/ops_support.h"
#include "base/crypto/crypto.h"
#include "base/notification_center.h"
#include "model/foundation.h"
#include "model/user.h"

namespace api {

using namespace ops;

namespace {

void post(const char* notification) { base::NotificationCenter::defaultCenter().post(notification); }

// Whether `memberId` is the member signed in now and `reply` (a member read from a reply) is about them.
bool stillSignedIn(const std::string& memberId, const model::User& reply) {
  auto current = model::User::currentUser();
  if (!current || memberId.empty() || current->iD != memberId) return false;
  return !reply.iD || reply.iD->empty() || *reply.iD == memberId;
}

// The reply completion, after signing in the member that a successful reply carries and posting
// `notification` (none when null), so that the caller and the notification's observers both find the
// member stored. With `refreshing`, the reply refreshes that member and is stored only while that
// member is still the one signed in and the reply is about them: a slow reply must not sign a member
// in again after a logout, nor replace a member who signed in meanwhile. With `signedInWhenSent` (the
// id of whoever was signed in as the request went, empty for nobody), the reply's member is stored only
// while that is still so.
ReplyBlock storingMember(ReplyCall call, const char* notification, std::optional<std::string> refreshing = {},
                         std::optional<std::string> signedInWhenSent = {}) {
  return [call = std::move(call), notification, refreshing = std::move(refreshing),
          signedInWhenSent = std::move(signedInWhenSent)](const std::optional<base::http::Error>& error,
                                                          const json& reply) {
    if (error) {
      if (call) call(APIObject::infoWithError(*error));
      return;
    }
    APIObjectPtr object = APIObject::fromReply(reply);
    const json& member = replyMember(reply, "member");
    if (object->isSuccess() && member.is_object() && !member.empty()) {
      auto user = model::objectFromJSON<model::User>(member);
      bool unchanged = !signedInWhenSent || signedInMemberId().value_or("") == *signedInWhenSent;
      if (unchanged && (!refreshing || stillSignedIn(*refreshing, *user))) {
        model::User::updateUserInfo(std::move(user));
        if (notification) post(notification);
      }
    }
    if (call) call(std::move(object));
  };
}

// The reply completion, with "MyUserInfoNeedChangedNotification" first on status "y": the member's
// data changed on the server. A member read out meanwhile is read again, also after no answer, when
// the change may have been made.
ReplyBlock notifyingMemberChange(ReplyCall call) {
  return [call = std::move(call)](const std::optional<base::http::Error>& error, const json& reply) {
    APIObjectPtr object = error ? APIObject::infoWithError(*error) : APIObject::fromReply(reply);
    if (object->isSuccess() || object->isFailureWithoutAnswer()) memberChangeAnswered();
    if (object->isSuccess()) post(kMyUserInfoNeedChangedNotification);
    if (call) call(std::move(object));
  };
}

// The reply completion of a change of the addresses, after "AddressChangeAnsweredNotification" when
// the change was made or may have been.
ReplyCall answeringAddressChange(ReplyCall call) {
  return [call = std::move(call)](APIObjectPtr reply) {
    if (reply->isSuccess() || reply->isFailureWithoutAnswer()) post(kAddressChangeAnsweredNotification);
    if (call) call(std::move(reply));
  };
}

// The address's own fields with the member's id.
base::Fields addressFields(const model::Address& address, const std::string& memberId) {
  base::Fields dic = quDic();
  dic.update(model::toFields(address));
  dic["member_id"] = memberId;
  return dic;
}

}  // namespace

void APIClient::loginWithTag(const Tag& tag, const Text& mobile, const Text& password, ReplyCall call) {
  base::Fields dic = quDic();
  dic["mobile"] = text(mobile);
  dic["password"] = text(password);
  loadWithTagCallB(tag, "login_app/login", dic, storingMember(std::move(call), kMyUserInfoNeedChangedNotification));
}

void APIClient::codeSMSWithTag(const Tag& tag, const Text& mobile, Completion<std::optional<std::string>> call) {
  base::Fields dic = quDic();
  dic["mobile"] = text(mobile);
  loadWithTagCallB(tag, "sms_app/sms_code", dic,
                   successValues(std::move(call), [](const json& reply) -> std::optional<std::string> {
                     const json& code = replyMember(reply, "code");
                     if (!code.is_object() || code.empty()) return std::nullopt;
                     return textAt(code, "code");
                   }));
}

void APIClient::registerWithTag(const Tag& tag, const Text& mobile, const Text& password, const Text& code,
                                const Text& staffCode, ReplyCall call) {
  base::Fields dic = quDic();
  dic["mobile"] = text(mobile);
  dic["password"] = text(password);
  dic["code"] = text(code);
  QUAdditions::setNeedStr(dic, staffCode, "staff_code");
  // A member who signed in while the registration was out stays signed in: the new account is there
  // to sign in with.
  loadWithTagCallB(tag, "register/reg", dic, storingMember(std::move(call), nullptr, {}, signedInMemberId().value_or("")),
                   Sending::once);
}

void APIClient::userChangePwdWithTag(const Tag& tag, const Text& mobile, const Text& password, const Text& code,
                                     ReplyCall call) {
  base::Fields dic = quDic();
  dic["mobile"] = text(mobile);
  dic["password"] = text(password);
  dic["code"] = text(code);
  loadWithTagCallB(tag, "member/updpwd", dic,
                   [call = std::move(call)](const std::optional<base::http::Error>& error, const json& reply) {
                     if (!call) return;
                     if (error) return call(APIObject::infoWithError(*error));
                     APIObjectPtr object = APIObject::fromReply(reply);
                     object->products = replyMember(reply, "member");
                     call(std::move(object));
                   },
                   // The code is spent by the first: a second sending would be refused as a bad code.
                   Sending::once);
}

void APIClient::userInfoWithTag(const Tag& tag, const Text& memberid, ReplyCall call) {
  base::Fields dic = quDic();
  dic["id"] = text(memberid);
  ReplyBlock store = storingMember(call, kMyUserInfoChangedNotification, text(memberid));
  loadWithTagCallB(tag, "member/member_data", dic,
                   [tag, memberid, call = std::move(call), store = std::move(store), changes = memberChangesAnswered()](
                       const std::optional<base::http::Error>& error, const json& reply) {
                     // Read before a change of the member was answered, the record may be the one before
                     // it: it is read again rather than stored over the change.
                     if (memberChangesAnswered() != changes) return sharedClient().userInfoWithTag(tag, memberid, call);
                     store(error, reply);
                   });
}

void APIClient::userInfoChangeWithTag(const Tag& tag, const Text& name, const Text& gender, const Text& birthday,
                                      ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["name"] = text(name);
  dic["gender"] = text(gender);
  dic["birthday"] = text(birthday);
  dic["id"] = *memberId;
  loadWithTagCallB(tag, "member/add_member", dic, notifyingMemberChange(std::move(call)));
}

void APIClient::userLogoUpdateWithTag(const Tag& tag, const base::Bitmap& photo, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  addSignKey(dic);
  // The picture travels beside the signed fields, so the signature does not depend on it.
  dic["photo"] = base::crypto::base64EncodeLines(base::encodeJPEG(photo, kPhotoQuality));
  urlType(RequestType::POST, tag, "member/upload_img", dic, notifyingMemberChange(std::move(call)));
}

void APIClient::addressListWithTag(const Tag& tag, const Text& memberId, Completion<ListOf<model::Address>> call) {
  base::Fields dic = quDic();
  dic["member_id"] = text(memberId);
  loadWithTagCallB(tag, "address/address_list", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return listAt<model::Address>(r, "address"); }));
}

void APIClient::addressDefultWithTag(const Tag& tag, Completion<std::shared_ptr<model::Address>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  loadWithTagCallB(tag, "address/default_address", dic,
                   successValues(std::move(call), [](const json& reply) -> std::shared_ptr<model::Address> {
                     const json& address = replyMember(reply, "address");
                     if (!address.is_object() || address.empty()) return nullptr;
                     return model::objectFromJSON<model::Address>(address);
                   }));
}

void APIClient::addressSetDefultWithTag(const Tag& tag, const model::Address& addressItem,
                                        Completion<std::shared_ptr<model::Address>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  loadWithTagCallB(tag, "address/default_address", addressFields(addressItem, *memberId),
                   successValues(std::move(call), [](const json& r) { return objectAt<model::Address>(r, "products"); }));
}

void APIClient::addressAddWithTag(const Tag& tag, const model::Address& addressItem, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  loadWithTag(tag, "address/add_address", addressFields(addressItem, *memberId), answeringAddressChange(std::move(call)),
              Sending::once);
}

void APIClient::addressEditWithTag(const Tag& tag, const model::Address& addressItem, bool isEditDefault,
                                   ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = addressFields(addressItem, *memberId);
  dic["id"] = text(addressItem.iD);
  if (isEditDefault) dic["default"] = decimal(addressItem.is_default ? 1 : 0);
  loadWithTag(tag, "address/upd_address", dic, answeringAddressChange(std::move(call)));
}

void APIClient::addressDelWithTag(const Tag& tag, const Text& addressId, ReplyCall call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["id"] = text(addressId);
  // A second sending would be refused as gone.
  loadWithTag(tag, "address/del_address", dic, answeringAddressChange(std::move(call)), Sending::once);
}

}  // namespace api
