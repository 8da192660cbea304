// Food-server, merchant and reservation operations.

#include "api/ops_support.h"
#include "base/money.h"
#include "base/settings.h"
#include "model/foundation.h"
#include "model/store.h"

namespace api {

using namespace ops;

// The base URL from Settings is followed by a fixed path and the operation. For example,
// "getShops" gives foodBaseURL() + "api/qvtm_app_api/getShops".
std::string foodServerURL(const std::string& operation) {
  return base::Settings::shared().foodBaseURL() + "api/qvtm_app_api/" + operation;
}

namespace {

// The booking id of a reservation reply.
std::optional<std::string> bespeakidOf(const json& reply) { return textAt(reply, "bespeakid"); }

// A dish is sold at a plain amount ("12.5", 12.5) or not at all: any other price ("-inf", "12.3.4",
// -3, "") is read as none (0), which the menu does not offer. The reply is copied only when it holds
// such a price.
json withPlainDishPrices(const json& reply) {
  // A dish counts only when it is an object with a "price" member that plainAmountCentsOf rejects.
  // A dish without a price is left alone.
  auto unsold = [](const json& dish) {
    return dish.is_object() && dish.contains("price") && !base::plainAmountCentsOf(dish["price"]);
  };
  // This walks reply["goods"] (the categories) and each category's own "goods" array (the dishes).
  // Anything that is not an array or not an object is skipped, not treated as an error.
  auto eachDish = [](auto& shopInfo, auto&& visit) {
    auto goods = shopInfo.find("goods");
    if (goods == shopInfo.end() || !goods->is_array()) return;
    for (auto& category : *goods) {
      if (!category.is_object()) continue;
      auto dishes = category.find("goods");
      if (dishes == category.end() || !dishes->is_array()) continue;
      for (auto& dish : *dishes) visit(dish);
    }
  };
  // A reply that is not an object is returned unchanged.
  if (!reply.is_object()) return reply;
  bool any = false;
  // The first pass only reads, so a menu whose prices are all plain is returned without a copy.
  eachDish(reply, [&](const json& dish) { any = any || unsold(dish); });
  if (!any) return reply;
  json copy = reply;
  eachDish(copy, [&](json& dish) {
    // The price is nulled rather than removed, so the dish still maps, with no price.
    if (unsold(dish)) dish["price"] = nullptr;
  });
  return copy;
}

}  // namespace

void APIClient::shopOpenWithTag(const Tag& tag, const std::vector<std::string>& goodsidArr, ReplyCall call) {
  base::Fields dic = quDic();
  dic["goodsid"] = joined(goodsidArr);
  // This operation of the food server takes no signature.
  urlType(RequestType::POST, tag, foodServerURL("shopOpen"), dic, replyCompletion(std::move(call)));
}

void APIClient::getScatesWithTag(const Tag& tag, Completion<ListOf<model::Scate>> call) {
  // The food server's reply is a bare JSON array with no status envelope.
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
                     // Without a completion the reply is not read at all.
                     if (!call) return;
                     if (error) return call(nullptr, APIObject::infoWithError(*error));
                     // A refusal comes in the status envelope; its info is what the menu shows.
                     if (textAt(reply, "status") == "n") return call(nullptr, APIObject::fromReply(reply));
                     // The dish prices are cleaned before mapping, so a price such as "-inf"
                     // reaches the menu as none.
                     call(model::objectFromJSON<model::FoodShop>(withPlainDishPrices(reply)), nullptr);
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
  // The booking's own fields are merged into the base fields.
  dic.update(model::toFields(bespeak));
  loadWithTagCallB(tag, "bespeaks/bespeaks_from", dic, valuesAndReply(std::move(call), bespeakidOf),
                   Sending::once);
}

void APIClient::orderFoodYuyueWithTag(const Tag& tag, base::Cents money, const Text& note, const Text& mobile,
                                      const Text& name, const Text& number, const Text& time, const Text& address,
                                      Completion<std::optional<std::string>> call) {
  // When nobody is signed in, the check answers the completion itself with the local "请先登录" reply,
  // and nothing is sent.
  auto memberId = memberCheck(call);
  if (!memberId) return;
  base::Fields dic = quDic();
  dic["member_id"] = *memberId;
  dic["note"] = text(note);
  // Money travels as cents and is turned into text only here.
  dic["money"] = base::centsText(money);
  dic["name"] = text(name);
  dic["number"] = text(number);
  dic["time"] = text(time);
  dic["mobile"] = text(mobile);
  dic["address"] = text(address);
  loadWithTagCallB(tag, "bespeaks/cate_bespeaks", dic, valuesAndReply(std::move(call), bespeakidOf),
                   Sending::once);
}

}  // namespace api
