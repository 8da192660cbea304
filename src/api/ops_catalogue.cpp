// Catalogue, search, scan and start-image operations.

#include <utility>

#include "api/ops_support.h"
#include "model/foundation.h"
#include "model/store.h"

namespace api {

using namespace ops;

namespace {

// The two counts of the search-count reply.
struct SearchCount {
  int product_num = 0;
  int shop_num = 0;

  QUILL_FIELDS {
    QUILL_FIELD(product_num);
    QUILL_FIELD(shop_num);
  }
};

// The goods of a detail reply: its "products" object names some fields differently from the lists.
std::shared_ptr<model::GoodsThumb> goodsOfDetail(const json& reply) {
  // Each pair is (GoodsThumb field, member of the detail's "products" object). For example, the
  // reply's "price" fills g_price and its "discount" fills g_integral.
  static constexpr std::pair<const char*, const char*> kFields[] = {
      {"g_note", "note"},       {"g_yprice", "g_yprice"}, {"g_price", "price"},
      {"g_name", "name"},       {"g_color", "color"},     {"g_integral", "discount"},
      {"g_size", "size"},       {"g_img", "img"},         {"shop_id", "shop_id"},
  };
  const json& products = replyMember(reply, "products");
  json renamed = json::object();
  // A member that is null is left out of renamed, so its field keeps its default. Members outside
  // the table, such as "_id", are never copied.
  for (const auto& [field, member] : kFields) {
    if (const json& value = replyMember(products, member); !value.is_null()) renamed[field] = value;
  }
  // A new goods is made on every call, so a detail never writes into a goods a list already holds.
  auto goods = std::make_shared<model::GoodsThumb>();
  model::fillFromJSON(*goods, renamed);
  return goods;
}

}  // namespace

// The two unnamed int32 parameters are ignored: the home list always asks with 0 and 4 below,
// whatever the caller passes.
void APIClient::homeWithTag(const Tag& tag, const Text& typeId, std::int32_t, std::int32_t,
                            Completion<ListOf<model::GoodsThumb>> call) {
  base::Fields dic = quDicWithPage(0, 4);
  dic["typeid"] = text(typeId);
  // This uses the same operation as getProductListWithTag, but the paging is fixed and only
  // "typeid" is added.
  loadWithTagCallB(tag, "products_app/products?", dic,
                   successValues(std::move(call), [](const json& r) { return listAt<model::GoodsThumb>(r, "products"); }));
}

void APIClient::home1AdWithTag(const Tag& tag, Completion<ListOf<model::AdInfo>> call) {
  loadWithTagCallB(tag, "carousel_figure/home_carousel_figure", quDic(),
                   successValues(std::move(call), [](const json& r) { return listAt<model::AdInfo>(r, "info"); }));
}

void APIClient::home2AdWithTag(const Tag& tag, Completion<std::shared_ptr<model::AdInfo2>> call) {
  loadWithTagCallB(tag, "advertising/home_ad", quDic(),
                   valuesAndReply(std::move(call), [](const json& r) { return objectAt<model::AdInfo2>(r, "info"); }));
}

void APIClient::getProductTypeWithTag(const Tag& tag, const Text& typeid_, Completion<ListOf<model::ClassSecond>> call) {
  base::Fields dic = quDic();
  dic["typeid"] = text(typeid_);
  // The type id is captured as text because the stored rows are matched on their "pid" member.
  loadWithTagCallB(tag, "products_app/product_type?", dic,
                   valuesAndReply(std::move(call), [typeId = text(typeid_)](const json& r) {
                     auto list = listAt<model::ClassSecond>(r, "types");
                     // The grid shows the stored types of its parent before its own request returns.
                     if (list && !list->empty())
                       model::Store::shared().replaceInBackground<model::ClassSecond>(*list, {{"pid", typeId}});
                     return list;
                   }));
}

void APIClient::getTourismTypeWithTag(const Tag& tag, const Text& typeid_, Completion<nlohmann::json> call) {
  base::Fields dic = quDic();
  dic["typeid"] = text(typeid_);
  loadWithTagCallB(tag, "bespeaks/tourism_type", dic,
                   successValues(std::move(call), [](const json& r) { return replyMember(r, "info"); }));
}

void APIClient::getTourismSellerWithTag(const Tag& tag, const Text& bespeakid, std::int32_t page,
                                        Completion<ListOf<model::Seller>> call) {
  base::Fields dic = quDicWithPage(page, kPageRow);
  dic["bespeakid"] = text(bespeakid);
  // This sends the fixed value "2" for "type"; sellerWithTag calls the same operation without it.
  dic["type"] = "2";
  loadWithTagCallB(tag, "bespeaks/seller", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return listAt<model::Seller>(r, "shop"); }));
}

void APIClient::getProductListWithTag(const Tag& tag, const Text& typeid_, std::int32_t page, std::int32_t pageRow,
                                      const Text& sort, Completion<ListOf<model::GoodsThumb>> call) {
  base::Fields dic = quDicWithPage(page, rowsOrDefault(pageRow));
  dic["typeid"] = text(typeid_);
  QUAdditions::setValidStr(dic, sort, "sort");
  loadWithTagCallB(tag, "products_app/products?", dic,
                   successValues(std::move(call), [](const json& r) { return listAt<model::GoodsThumb>(r, "products"); }));
}

void APIClient::getProductInfoWithTag(const Tag& tag, const Text& productid,
                                      Completion<std::shared_ptr<model::GoodsThumb>> call) {
  base::Fields dic = quDic();
  dic["productid"] = text(productid);
  // goodsOfDetail does the renaming. The reply object still carries the raw "products" object.
  loadWithTagCallB(tag, "products_app/product_detail", dic, successValues(std::move(call), goodsOfDetail));
}

void APIClient::preferentialShopArrWithTag(const Tag& tag, std::int32_t page, const Text& type,
                                           Completion<ListOf<model::Seller>> call) {
  base::Fields dic = quDicWithPage(page, kPageRow);
  // "type" is sent only when the caller gives one.
  if (type) dic["type"] = *type;
  loadWithTagCallB(tag, "preferential/shops?", dic,
                   nonEmptyList(std::move(call), [](const json& r) { return listAt<model::Seller>(r, "shop"); }));
}

void APIClient::nearbyArrWithTag(const Tag& tag, const Text& lng, const Text& lat,
                                 Completion<ListOf<model::ShopNear>> call) {
  base::Fields dic = quDic();
  // Latitude comes first. For example, lat "30.2" and lng "120.1" give "30.2,120.1".
  dic["coord"] = text(lat) + "," + text(lng);
  loadWithTagCallB(tag, "trader/nearby", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return listAt<model::ShopNear>(r, "shop"); }));
}

void APIClient::searchCountWithTag(const Tag& tag, const Text& name, Completion<std::int32_t, std::int32_t> call) {
  base::Fields dic = quDic();
  dic["name"] = text(name);
  loadWithTagCallB(tag, "select/select_count?", dic, valuesAndReply(std::move(call), [](const json& r) {
                     SearchCount counts;
                     // The counts are filled from the whole reply r, so they are read from its top
                     // level.
                     model::fillFromJSON(counts, r);
                     // The tuple's order, goods count then shop count, is the order of the
                     // completion's two int32 values.
                     return std::tuple<std::int32_t, std::int32_t>(counts.product_num, counts.shop_num);
                   }));
}

void APIClient::searchListWithTag(const Tag& tag, const Text& name, std::int32_t page, bool isSearchProduct,
                                  Completion<std::optional<SearchList>> call) {
  base::Fields dic = quDicWithPage(page, kPageRow);
  dic["name"] = text(name);
  // The same flag picks which list the reply's "select" member is read as below.
  dic["type"] = isSearchProduct ? "product" : "shop";
  loadWithTagCallB(tag, "select/select_list?", dic,
                   nonEmptyList(std::move(call), [isSearchProduct](const json& r) -> std::optional<SearchList> {
                     SearchList page;
                     if (isSearchProduct) {
                       if (auto goods = listAt<model::GoodsThumb>(r, "select")) page.goods = std::move(*goods);
                     } else {
                       if (auto sellers = listAt<model::Seller>(r, "select")) page.sellers = std::move(*sellers);
                     }
                     return page;
                   }));
}

void APIClient::qrcodeWithTag(const Tag& tag, const Text& code, Completion<nlohmann::json> call) {
  base::Fields dic = quDic();
  dic["code"] = text(code);
  // The "product" member is handed on as raw JSON, with no mapping.
  loadWithTagCallB(tag, "select/select_code?", dic,
                   valuesAndReply(std::move(call), [](const json& r) { return replyMember(r, "product"); }));
}

void APIClient::startImgsWithTag(const Tag& tag, Completion<std::shared_ptr<model::AdImage>> call) {
  loadWithTagCallB(tag, "start_imgs", quDic(), valuesAndReply(std::move(call), [](const json& r) {
                     auto ad = objectAt<model::AdImage>(r, "data");
                     // Stored before the completion runs: the next launch shows it.
                     if (ad) model::Store::shared().replace<model::AdImage>({ad});
                     return ad;
                   }));
}

}  // namespace api
