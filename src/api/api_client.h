#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/api_object.h"
#include "api/quclient.h"
#include "api/shapes.h"
#include "base/bitmap.h"
#include "base/fields.h"
#include "base/money.h"
#include "model/models.h"
#include "model/stored.h"

namespace api {

// A text argument of an operation. Callers pass texts or model fields; a nil text that the operation
// must send goes out as the empty text.
using Text = std::optional<std::string>;

// The payment completion: the pay parameters for WeChat Pay and for Alipay, then the reply.
using PayCall = Completion<std::shared_ptr<model::OrderWeixinPayResp>, std::shared_ptr<model::OrderAlipayResp>>;

// One page of search results: goods for a goods search, merchants for a merchant search.
struct SearchList {
  model::Models<model::GoodsThumb> goods;
  model::Models<model::Seller> sellers;
  bool empty() const { return goods.empty() && sellers.empty(); }
};

// What the order detail reads from its reply, with the reply itself. After a transport failure or at
// the member check, everything but `reply` is empty.
struct OrderDetailReply {
  std::shared_ptr<model::OrderDispatching> dispatching;  // "dispatching"
  std::optional<std::string> note;                       // "note"
  std::optional<std::string> pay_status;                 // "pay_status"
  base::Amount total_price = 0;                          // "total_price"
  ListOf<model::OrderDetail> orders;                     // "orders"
  APIObjectPtr reply;
};

// The one client of the platform's API: QUClient on the main server's base URL, adding the fixed
// "appid", the paging fields, the signature "sign", the debug log of each reply, the reply wrapper
// APIObject and the completion shapes (shapes.h) of its operations. Main thread only.
class APIClient : public QUClient {
 public:
  // The client of the process, made on first use: loadDefault(), then a client on the base URL read
  // back from the user defaults, with the real transport (or the one installed for tests).
  static APIClient& sharedClient();
  // Writes the configured main-server base URL into the user default "keyapiBaseURL".
  static void loadDefault();
  // Makes the shared client send through `transport` (a RecordingTransport); nullptr restores the
  // real transport. Call before or after the shared client exists.
  static void setTransportForTesting(std::shared_ptr<base::http::Transport> transport);
  // The request-signing key of the settings. Without one, says once on the console how to supply it
  // and gives the empty text: the servers then refuse the requests.
  static std::string signingKey();

  using QUClient::QUClient;

  // The generic signed POST: nullopt parameters mean quDic(); "sign" is added, the request is filed under
  // the tag's class name, and when it ends the reply is logged (debug setting) and callB gets
  // (nullopt, reply) or (error, null).
  void loadWithTagCallB(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                        ReplyBlock callB, Sending sending = Sending::mayRepeat);
  // The same with the reply completion: call gets the APIObject of the reply, or the failure reply.
  void loadWithTag(const Tag& tag, const std::string& path, std::optional<base::Fields> parameters,
                   ReplyCall call, Sending sending = Sending::mayRepeat);
  // Calls `call` at once with the APIObject made from the reply.
  static void myEncodeWithObj(const nlohmann::json& reply, const ReplyCall& call);
  // Multipart POST of fields the caller has signed, with the file parts of `body`; call gets (reply,
  // its APIObject) or (null, failure reply). Not logged.
  void postWithGroup(const std::string& group, const std::string& path, const base::Fields& parameters,
                     const BodyBlock& body, std::function<void(const nlohmann::json& reply, APIObjectPtr)> call);

  // ---- Server operations. Each takes the calling screen as its tag and reports through one
  // completion, called exactly once on the main thread. "Member" marks an operation that acts for the
  // signed-in member: without one it sends nothing and answers "请先登录" at once.

  // -- Member and addresses (ops_member.cpp)
  // Stores the member of a successful reply and posts "MyUserInfoNeedChangedNotification", both before
  // the completion.
  void loginWithTag(const Tag& tag, const Text& mobile, const Text& password, ReplyCall call);
  // The SMS code sent to the mobile number, as text, on status "y".
  void codeSMSWithTag(const Tag& tag, const Text& mobile, Completion<std::optional<std::string>> call);
  // Stores the member of a successful reply, without a notification, unless another member signed in
  // while it was out.
  void registerWithTag(const Tag& tag, const Text& mobile, const Text& password, const Text& code,
                       const Text& staffCode, ReplyCall call);
  // The reply's products is its "member". Sent at most once.
  void userChangePwdWithTag(const Tag& tag, const Text& mobile, const Text& password, const Text& code,
                            ReplyCall call);
  // Reloads the member: stores it and posts "MyUserInfoChangedNotification" before the completion.
  void userInfoWithTag(const Tag& tag, const Text& memberid, ReplyCall call);
  // Member. Status "y" posts "MyUserInfoNeedChangedNotification" before the completion.
  void userInfoChangeWithTag(const Tag& tag, const Text& name, const Text& gender, const Text& birthday,
                             ReplyCall call);
  // Member. Uploads the avatar as JPEG; status "y" posts "MyUserInfoNeedChangedNotification".
  void userLogoUpdateWithTag(const Tag& tag, const base::Bitmap& photo, ReplyCall call);
  void addressListWithTag(const Tag& tag, const Text& memberId, Completion<ListOf<model::Address>> call);
  // Member. The default address, or nullptr when the member has none.
  void addressDefultWithTag(const Tag& tag, Completion<std::shared_ptr<model::Address>> call);
  // Member. Nothing calls it; kept for the server's default-address setter.
  void addressSetDefultWithTag(const Tag& tag, const model::Address& addressItem,
                               Completion<std::shared_ptr<model::Address>> call);
  // The three changes below post "AddressChangeAnsweredNotification" before the completion when the
  // change was made or got no answer.
  // Member. Sent at most once.
  void addressAddWithTag(const Tag& tag, const model::Address& addressItem, ReplyCall call);
  // Member.
  void addressEditWithTag(const Tag& tag, const model::Address& addressItem, bool isEditDefault, ReplyCall call);
  // Member. Sent at most once.
  void addressDelWithTag(const Tag& tag, const Text& addressId, ReplyCall call);

  // -- Catalogue, search, scan and start image (ops_catalogue.cpp)
  // Always the first four goods; `limit` and `offset` are not used.
  void homeWithTag(const Tag& tag, const Text& typeId, std::int32_t limit, std::int32_t offset,
                   Completion<ListOf<model::GoodsThumb>> call);
  void home1AdWithTag(const Tag& tag, Completion<ListOf<model::AdInfo>> call);
  void home2AdWithTag(const Tag& tag, Completion<std::shared_ptr<model::AdInfo2>> call);
  // A non-empty reply replaces the stored second-level types of `typeid` (in the background).
  void getProductTypeWithTag(const Tag& tag, const Text& typeid_, Completion<ListOf<model::ClassSecond>> call);
  // The reply's "info" as it came, on status "y".
  void getTourismTypeWithTag(const Tag& tag, const Text& typeid_, Completion<nlohmann::json> call);
  void getTourismSellerWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page,
                               Completion<ListOf<model::Seller>> call);
  // pageRow below 1 means 20 a page; an empty sort sends none.
  void getProductListWithTag(const Tag& tag, const Text& typeid_, std::int32_t page, std::int32_t pageRow,
                             const Text& sort, Completion<ListOf<model::GoodsThumb>> call);
  // A new goods item filled from the detail reply, on status "y".
  void getProductInfoWithTag(const Tag& tag, const Text& productid, Completion<std::shared_ptr<model::GoodsThumb>> call);
  // A nil type sends no "type"; an empty one is sent.
  void preferentialShopArrWithTag(const Tag& tag, std::int32_t page, const Text& type,
                                  Completion<ListOf<model::Seller>> call);
  // Sends "coord" as "<lat>,<lng>" of the texts given.
  void nearbyArrWithTag(const Tag& tag, const Text& lng, const Text& lat, Completion<ListOf<model::ShopNear>> call);
  // (goods count, merchant count, reply).
  void searchCountWithTag(const Tag& tag, const Text& name, Completion<std::int32_t, std::int32_t> call);
  void searchListWithTag(const Tag& tag, const Text& name, std::int32_t page, bool isSearchProduct,
                         Completion<std::optional<SearchList>> call);
  // The reply's "product" as it came (null when missing).
  void qrcodeWithTag(const Tag& tag, const Text& code, Completion<nlohmann::json> call);
  // An advertisement in the reply replaces the stored one before the completion runs.
  void startImgsWithTag(const Tag& tag, Completion<std::shared_ptr<model::AdImage>> call);

  // -- Food server, merchants and reservations (ops_food.cpp)
  // Food server, unsigned: whether the shops of the dishes take takeaway orders now.
  void shopOpenWithTag(const Tag& tag, const std::vector<std::string>& goodsidArr, ReplyCall call);
  // Food server. A non-empty list replaces the stored categories (in the background).
  void getScatesWithTag(const Tag& tag, Completion<ListOf<model::Scate>> call);
  // Food server. pageRow below 1 means 20 a page; empty filters send nothing.
  void getShopsWithTag(const Tag& tag, const Text& scate_id, std::int32_t page, std::int32_t pageRow,
                       const Text& sort, const Text& keyword, Completion<ListOf<model::Shop>> call);
  // Food server: (the menu, nullptr); a refusal with status "n" gives (nullptr, its reply).
  void getShopsInfoWithTag(const Tag& tag, const Text& shop_id, Completion<std::shared_ptr<model::FoodShop>> call);
  void newsetMealWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page, const Text& sort,
                         Completion<ListOf<model::Seller>> call);
  // pageRow below 1 means 20 a page.
  void sellerWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page, std::int32_t pageRow,
                     Completion<ListOf<model::Seller>> call);
  // (the merchant, nullptr), or (nullptr, reply) when the reply holds none.
  void shopWithTag(const Tag& tag, const Text& shopid, Completion<std::shared_ptr<model::Seller>> call);
  void shopComboWithTag(const Tag& tag, const Text& shopid, const Text& bespeakid,
                        Completion<ListOf<model::ShopCombo>> call);
  // The booking's id ("bespeakid" of the reply, a number as its decimal text).
  void bespeaksFromWithTag(const Tag& tag, const model::Bespeak& bespeak, Completion<std::optional<std::string>> call);
  // Member. A table reservation; the booking's id as above.
  void orderFoodYuyueWithTag(const Tag& tag, base::Cents money, const Text& note, const Text& mobile, const Text& name,
                             const Text& number, const Text& time, const Text& address,
                             Completion<std::optional<std::string>> call);

  // -- Carts, orders and payment (ops_order.cpp). The order operations answer with the payment
  // completion: status "y" posts "MyUserInfoNeedChangedNotification" before it.
  // Member.
  void inst_cart_productWithTag(const Tag& tag, const Text& productid, std::int32_t num, bool isJifen, ReplyCall call);
  // Member.
  void up_cart_productWithTag(const Tag& tag, const Text& cart_id, std::int32_t num, ReplyCall call);
  // Member.
  void del_cart_productWithTag(const Tag& tag, const std::vector<std::string>& cartIdArr, ReplyCall call);
  // Member. (lines, nullptr), or (nullptr, reply) for an empty cart.
  void cartListWithTag(const Tag& tag, bool isJifen, Completion<ListOf<model::Cart>> call);
  void orderAddWithTag(const Tag& tag, const model::OrderSubmit& orderSubmit, PayCall call);
  void orderMiaoshaWithTag(const Tag& tag, const model::OrderMiaosPost& orderSubmit, PayCall call);
  // Member.
  void orderFoodWithTag(const Tag& tag, base::Cents money, const Text& note, std::int32_t payType,
                        const Text& addressid, PayCall call);
  // Member.
  void orderPayWithTag(const Tag& tag, const Text& order_id, std::int32_t payType, PayCall call);
  void orderYufuWithTag(const Tag& tag, const model::OrderYuyuePost& orderSubmit, PayCall call);
  void orderYufuMovieWithTag(const Tag& tag, const model::OrderYuyueMoviePost& orderSubmit, PayCall call);
  // Member. (orders, nullptr), or (nullptr, reply) for an empty page.
  void orderListWithTag(const Tag& tag, std::int32_t page, Completion<ListOf<model::OrderThumb>> call);
  // Member.
  void orderDetailWithTag(const Tag& tag, const Text& order_id, std::int32_t page,
                          std::function<void(OrderDetailReply)> call);
  // The payment completion of a reply to an order operation.
  static ReplyBlock myEncodePayWithError(PayCall call);

  // -- Fuel cards and the image upload (ops_fuelcard.cpp)
  // Uploads the photo as JPEG; (the file URL on the server, reply).
  void imguploadWithTag(const Tag& tag, const base::Bitmap& photo, Completion<std::optional<std::string>> call);
  // Member. Empty optional values (driving licence number, photo URLs) are left out.
  void oilRegisterWithTag(const Tag& tag, const Text& cname, const Text& mobile, const Text& cardno,
                          const Text& car_cardno, const Text& card_img_1, const Text& card_img_2, const Text& car_img,
                          ReplyCall call);
  // Member. (cards, nullptr), or (nullptr, reply) when the member has none.
  void oilCardListWithTag(const Tag& tag, Completion<ListOf<model::OilCard>> call);
  // Member. The records of one card; an empty list when the reply holds none.
  void oilCardRechargeWithTag(const Tag& tag, const Text& jyk_id, std::int32_t page,
                              Completion<ListOf<model::OilCardDetail>> call);
  // Member. Both pay models come from the reply's "data"; no notification is posted.
  void oilOrderPayWithTag(const Tag& tag, const Text& jyk_card_code, const Text& money, std::int32_t pay_method,
                          PayCall call);
};

// The second server's URL of an operation: the food base URL, "api/qvtm_app_api/" and the name.
std::string foodServerURL(const std::string& operation);

// The text the reply log writes for a reply: the values of one-time codes, passwords and payment
// signatures replaced, at any depth.
std::string redactedReplyText(const nlohmann::json& reply);

// The request-field helpers.
namespace NSMutableDictionary_APIClient_MyAdditions {
// New fields holding "appid" = "fajnj".
base::Fields quDic();
// quDic() with the paging fields of the page (counted from 0) at pageRow items a page.
base::Fields quDicWithPage(std::int32_t page, std::int32_t pageRow);
// Sets "offset" to page × row and "limit" to row, as decimal texts.
void addCustomTableParamWithPage(base::Fields& dic, std::int32_t page, std::int32_t row);
// Sets "sign" to the signature of the fields as they stand, with the configured key.
void addSignKey(base::Fields& dic);
}  // namespace NSMutableDictionary_APIClient_MyAdditions

}  // namespace api
