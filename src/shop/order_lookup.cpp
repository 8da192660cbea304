#include "shop/order_lookup.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace shop {

namespace {

// The reply of a page, or none when no answer came back to read.
using Reply = std::function<void(const std::optional<nlohmann::json>& reply)>;

// Pages of the order list (or of an order's lines) read at most, past which a list that never reaches
// an earlier order is taken for one that cannot be read.
constexpr std::int32_t kMostPages = 50;

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The server's own text of a reply, where it gave one.
std::optional<std::string> saidIn(const nlohmann::json& reply) {
  auto info = reply.is_object() ? reply.find("info") : reply.end();
  if (!reply.is_object() || info == reply.end() || !info->is_string() || info->get<std::string>().empty())
    return std::nullopt;
  return info->get<std::string>();
}

void askPage(const api::Tag& tag, const char* path, base::Fields fields, Reply done) {
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, path, fields, [done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        done(error ? std::nullopt : std::optional(reply));
      });
}

void askOrderPage(const api::Tag& tag, std::int32_t page, Reply done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(std::nullopt);
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kOrderPage);
  fields["id"] = *memberId;
  askPage(tag, "order/orders", std::move(fields), std::move(done));
}

void readOrderFrom(const api::Tag& tag, std::string id, std::int32_t page, ReadOrder sofar,
                   std::function<void(DetailRead)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done({});
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kOrderPage);
  fields["memberid"] = *memberId;
  fields["order_id"] = id;
  askPage(tag, "order/order_detail", std::move(fields),
          [tag, id, page, sofar = std::move(sofar), done](const std::optional<nlohmann::json>& reply) mutable {
            if (!reply) return done({});
            auto read = readOrderOf(*reply);
            if (!read || page >= kMostPages) return done({.answered = true, .said = saidIn(*reply)});
            size_t lines = read->lines.size();
            // The first page tells the order; the later ones only add lines.
            if (page == 0) {
              sofar = std::move(*read);
            } else {
              sofar.lines.insert(sofar.lines.end(), read->lines.begin(), read->lines.end());
              if (sofar.points && read->points) {
                *sofar.points += *read->points;
              } else {
                sofar.points.reset();
              }
            }
            // A full page of lines may have more after it.
            if (lines == size_t(kOrderPage)) return readOrderFrom(tag, id, page + 1, std::move(sofar), done);
            done({.order = std::move(sofar), .answered = true});
          });
}

// The list read from its top page by page down to the orders there before the first request.
struct ListRead {
  api::Tag tag;
  std::vector<std::string> earlier;
  std::vector<ListedOrder> read{};  // every entry read, in the order read
  bool whole = true;                // read down to its end
};

// The orders above the earlier ones, when what was read runs newest first; none otherwise, since a list
// that is not newest first says nothing of which orders are new.
std::optional<std::vector<ListedOrder>> newOrdersOf(const ListRead& list) {
  if (!readsNewestFirst(list.read, list.earlier)) return std::nullopt;
  std::vector<ListedOrder> fresh;
  for (const auto& order : list.read) {
    if (contains(list.earlier, order.id)) break;
    fresh.push_back(order);
  }
  return fresh;
}

// Reads from `page` on; `then(false)` when nothing can be told of what was read.
void gatherFrom(const std::shared_ptr<ListRead>& list, std::int32_t page, std::function<void(bool)> then) {
  askOrderPage(list->tag, page, [list, page, then](const std::optional<nlohmann::json>& reply) {
    auto listed = listedOrdersOf(reply.value_or(nlohmann::json()));
    if (!listed) {
      // Only the earlier orders, or a page answered "y" shorter than a full one, end the list: a later
      // page not read whole (a busy server's "n" among them) may hold the order, so of what was read only
      // an order met stands.
      if (page == 0) return then(false);
      list->whole = false;
      return then(true);
    }
    if (page >= kMostPages) return then(false);
    bool metEarlier = false;
    for (auto& order : *listed) {
      metEarlier = metEarlier || contains(list->earlier, order.id);
      list->read.push_back(std::move(order));
    }
    if (!metEarlier && listed->size() >= size_t(kOrderPage)) return gatherFrom(list, page + 1, then);
    then(true);
  });
}

// One look-up: the list gathered, then the new ones read one by one.
struct LookUp {
  std::shared_ptr<ListRead> list;
  LookUpQuery query;
  std::function<void(LookUpResult)> done;
  std::vector<ListedOrder> fresh{};  // the new ones not the session's own
  std::optional<FoundOrder> same{};
  bool unsure = false;  // a new order read but not told apart, or two that match
};

void judgeFrom(const std::shared_ptr<LookUp>& look, size_t next) {
  if (next == look->fresh.size()) {
    if (look->unsure) return look->done({LookUpOutcome::Unread});
    if (look->same) return look->done({LookUpOutcome::Found, look->same});
    // Every order read is another, but the order may be among those not read.
    if (!look->list->whole) return look->done({LookUpOutcome::Unread});
    return look->done({LookUpOutcome::RuledOut});
  }
  readWholeOrder(look->list->tag, look->fresh[next].id, [look, next](DetailRead read) {
    const ListedOrder& listed = look->fresh[next];
    const auto& order = read.order;
    OrderMatch match = order ? matchOf(*order, listed.count, look->query.wanted) : OrderMatch::Unknown;
    if (match == OrderMatch::Unknown) look->unsure = true;
    if (match == OrderMatch::Same) {
      // Two orders that are both, in full, what the member confirms: which is this one cannot be told.
      if (look->same) look->unsure = true;
      look->same = FoundOrder{listed.id, *order};
    }
    judgeFrom(look, next + 1);
  });
}

}  // namespace

void readEarlierOrders(const api::Tag& tag, std::function<void(std::optional<std::vector<std::string>>)> done) {
  askOrderPage(tag, 0, [done](const std::optional<nlohmann::json>& reply) {
    auto listed = listedOrdersOf(reply.value_or(nlohmann::json()));
    if (!listed) return done(std::nullopt);
    std::vector<std::string> ids;
    for (auto& order : *listed) ids.push_back(std::move(order.id));
    done(std::move(ids));
  });
}

void readWholeOrder(const api::Tag& tag, const std::string& id, std::function<void(DetailRead)> done) {
  readOrderFrom(tag, id, 0, {}, std::move(done));
}

void lookUpOrder(const api::Tag& tag, LookUpQuery query, std::function<void(LookUpResult)> done) {
  auto list = std::make_shared<ListRead>(ListRead{tag, query.earlier});
  auto look = std::make_shared<LookUp>(LookUp{list, std::move(query), std::move(done)});
  gatherFrom(list, 0, [look](bool told) {
    auto fresh = told ? newOrdersOf(*look->list) : std::nullopt;
    if (!fresh) return look->done({LookUpOutcome::Unread});
    // The session's own orders are known to be of what they were made for.
    for (auto& order : *fresh)
      if (!contains(look->query.own, order.id)) look->fresh.push_back(std::move(order));
    judgeFrom(look, 0);
  });
}

void readWhetherNew(const api::Tag& tag, std::vector<std::string> earlier, std::string id,
                    std::function<void(std::optional<bool>)> done) {
  auto list = std::make_shared<ListRead>(ListRead{tag, std::move(earlier)});
  gatherFrom(list, 0, [list, id, done](bool told) {
    auto fresh = told ? newOrdersOf(*list) : std::nullopt;
    if (!fresh) return done(std::nullopt);
    if (std::any_of(fresh->begin(), fresh->end(), [&](const auto& order) { return order.id == id; })) return done(true);
    // Not among the new ones: older, once the list was read down to the earlier orders.
    if (!list->whole) return done(std::nullopt);
    done(false);
  });
}

}  // namespace shop
