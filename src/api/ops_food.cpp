// Food-server, merchant and reservation operations.

#include "api/ops_support.h"
#include "base/settings.h"
#include "model/foundation.h"
#include "model/store.h"

namespace api {

using namespace ops;

std::string foodServerURL(const std::string& operation) {
  return base::Settings::shared().foodBaseURL() + "api/qvtm_app_api/" + operation;
}

namespace {

// The booking id of a reservation reply.
std::optional<std::string> bespeakidOf(const json& reply) { return textAt(reply, "bespeakid"); }

}  // namespace

void APIClient::shopOpenWithTag(const Tag& tag, const std::vector<std::string>& goodsidArr, ReplyCall call) {
  base::Fields dic = quDic();
  dic["goodsid"] = joined(goodsidArr);
  // This operation of the food server takes no signature.
  urlType(RequestType::POST, tag, foodServerURL("shopOpen"), dic, replyCompletion(std::move(call)));
}

void APIClient::getScatesWithTag(const Tag& tag, Completion<ListOf<model::Scate>> call) {
  loadWithTagCallB(tag, foodServerURL("getScates"), quDic(), bareJSON(std::move(call), [](const json& r) {
                     auto list = model::listFromJSON<model::Scate>(r);
                     // An empty reply keeps the categories the food list already shows.
                     if (list && !list->empty()) model::Store::shared().arrInsertToDB<model::Scate>(*list);
                     return list;
                   }));
}

void APIClient::getShopsWithTag(const Tag& tag, const Text& scate_id, std::int32_t page, std::int32_t pageRow,
                                const Text& sort, const Text& keyword, Completion<ListOf<model::Shop>> call) {
  base::Fields dic = quDicWithPage(page, rowsOrDefault(pageRow));
  QUAdditions::setValidStr(dic, scate_id, "scate_id");
  QUAdditions::setValidStr(dic, sort, "sort");
  QUAdditions::setValidStr(dic, keyword, "keyword");
  loadWithTagCallB(tag, foodServerURL("getShops"), dic,
                   bareJSON(std::move(call), [](const json& r) { return model::listFromJSON<model::Shop>(r); }));
}

void APIClient::getShopsInfoWithTag(const Tag& tag, const Text& shop_id, Completion<std::shared_ptr<model::FoodShop>> call) {
  base::Fields dic = quDic();
  dic["shop_id"] = text(shop_id);
  loadWithTagCallB(tag, foodServerURL("getShopsInfo"), dic,
                   [call = std::move(call)](const std::optional<base::http::Error>& error, const json& reply) {
                     if (!call) return;
                     if (error) return call(nullptr, APIObject::infoWithError(*error));
                     // A refusal comes in the status envelope; its info is what the menu shows.
                     if (textAt(reply, "status") == "n") return call(nullptr, APIObject::fromReply(reply));
                     call(model::objectFromJSON<model::FoodShop>(reply), nullptr);
                   });
}

void APIClient::newsetMealWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page, const Text& sort,
                                  Completion<ListOf<model::Seller>> call) {
  base::Fields dic = quDicWithPage(page, kPageRow);
  QUAdditions::setValidStr(dic, sort, "sort");
  dic["bespeakid"] = text(bespeakid);
  loadWithTagCallB(tag, "bespeaks/newset_meal", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return listAt<model::Seller>(r, "bespeaks"); }));
}

void APIClient::sellerWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page, std::int32_t pageRow,
                              Completion<ListOf<model::Seller>> call) {
  base::Fields dic = quDicWithPage(page, rowsOrDefault(pageRow));
  dic["bespeakid"] = text(bespeakid);
  loadWithTagCallB(tag, "bespeaks/seller", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return listAt<model::Seller>(r, "shop"); }));
}

void APIClient::shopWithTag(const Tag& tag, const Text& shopid, Completion<std::shared_ptr<model::Seller>> call) {
  base::Fields dic = quDic();
  dic["shopid"] = text(shopid);
  loadWithTagCallB(tag, "bespeaks/seller_data", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return objectAt<model::Seller>(r, "shop"); }));
}

void APIClient::shopComboWithTag(const Tag& tag, const Text& shopid, const Text& bespeakid,
                                 Completion<ListOf<model::ShopCombo>> call) {
  base::Fields dic = quDic();
  dic["shopid"] = text(shopid);
  dic["bespeakid"] = text(bespeakid);
  loadWithTagCallB(tag, "bespeaks/set_meal", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return listAt<model::ShopCombo>(r, "bespeaks"); }));
}

void APIClient::bespeaksFromWithTag(const Tag& tag, const model::Bespeak& bespeak,
                                    Completion<std::optional<std::string>> call) {
  base::Fields dic = quDic();
  dic.update(model::toFields(bespeak));
  loadWithTagCallB(tag, "bespeaks/bespeaks_from", dic, valuesAndReply(std::move(call), bespeakidOf));
}

void APIClient::orderFoodYuyueWithTag(const Tag& tag, double money, const Text& note, const Text& mobile,
                                      const Text& name, const Text& number, const Text& time, const Text& address,
                                      Completion<std::optional<std::string>> call) {
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["note"] = text(note);
  dic["money"] = moneyText(money);
  dic["name"] = text(name);
  dic["number"] = text(number);
  dic["time"] = text(time);
  dic["mobile"] = text(mobile);
  dic["address"] = text(address);
  loadWithTagCallB(tag, "bespeaks/cate_bespeaks", dic, valuesAndReply(std::move(call), bespeakidOf));
}

}  // namespace api
