#include "shop/order_lookup.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace shop {

namespace {

using Reply = std::function<void(const nlohmann::json& reply)>;

// Pages of the order list (or of an order's lines) read at most, past which a list that never reaches
// an earlier order is taken for one that cannot be read.
constexpr std::int32_t kMostPages = 50;

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The reply of one page of a member's request, or null when none came back to read.
void askPage(const api::Tag& tag, const char* path, base::Fields fields, Reply done) {
  api::APIClient::sharedClient().loadWithTagCallB(
      tag, path, fields, [done](const std::optional<base::http::Error>& error, const nlohmann::json& reply) {
        done(error ? nlohmann::json() : reply);
      });
}

void askOrderPage(const api::Tag& tag, std::int32_t page, Reply done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(nlohmann::json());
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kOrderPage);
  fields["id"] = *memberId;
  askPage(tag, "order/orders", std::move(fields), std::move(done));
}

void readOrderFrom(const api::Tag& tag, std::string id, std::int32_t page, ReadOrder sofar,
                   std::function<void(std::optional<ReadOrder>)> done) {
  auto memberId = api::signedInMemberId();
  if (!memberId) return done(std::nullopt);
  base::Fields fields = api::NSMutableDictionary_APIClient_MyAdditions::quDicWithPage(page, kOrderPage);
  fields["memberid"] = *memberId;
  fields["order_id"] = id;
  askPage(tag, "order/order_detail", std::move(fields),
          [tag, id, page, sofar = std::move(sofar), done](const nlohmann::json& reply) mutable {
            auto read = readOrderOf(reply);
            if (!read || page >= kMostPages) return done(std::nullopt);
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
            done(std::move(sofar));
          });
}

// One look-up: the list read page by page down to the orders there before the first request, then the
// new ones read one by one.
struct LookUp {
  api::Tag tag;
  LookUpQuery query;
  std::function<void(LookUpResult)> done;
  std::vector<ListedOrder> read{};   // every entry read, in the order read
  std::vector<ListedOrder> fresh{};  // the new ones not the session's own
  std::optional<FoundOrder> same{};
  bool unsure = false;  // a new order read but not told apart, or two that match
  bool whole = true;    // the list was read down to its end
};

void judgeFrom(const std::shared_ptr<LookUp>& look, size_t next) {
  if (next == look->fresh.size()) {
    if (look->unsure) return look->done({LookUpOutcome::Unread});
    if (look->same) return look->done({LookUpOutcome::Found, look->same});
    // Every order read is another, but the order may be among those not read.
    if (!look->whole) return look->done({LookUpOutcome::Unread});
    return look->done({LookUpOutcome::RuledOut});
  }
  readWholeOrder(look->tag, look->fresh[next].id, [look, next](std::optional<ReadOrder> order) {
    const ListedOrder& listed = look->fresh[next];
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

void gathered(const std::shared_ptr<LookUp>& look) {
  const auto& earlier = look->query.earlier;
  // A list that is not newest first says nothing of which orders are new.
  if (!readsNewestFirst(look->read, earlier)) return look->done({LookUpOutcome::Unread});
  for (const auto& order : look->read) {
    if (contains(earlier, order.id)) break;
    // The session's own orders are known to be of what they were made for.
    if (!contains(look->query.own, order.id)) look->fresh.push_back(order);
  }
  judgeFrom(look, 0);
}

void gatherFrom(const std::shared_ptr<LookUp>& look, std::int32_t page) {
  askOrderPage(look->tag, page, [look, page](const nlohmann::json& reply) {
    auto listed = listedOrdersOf(reply);
    if (!listed) {
      // Only the earlier orders, or a page answered "y" shorter than a full one, end the list: a later
      // page not read whole (a busy server's "n" among them) may hold the order, so of what was read only
      // the order found stands.
      if (page == 0) return look->done({LookUpOutcome::Unread});
      look->whole = false;
      return gathered(look);
    }
    if (page >= kMostPages) return look->done({LookUpOutcome::Unread});
    bool metEarlier = false;
    for (auto& order : *listed) {
      metEarlier = metEarlier || contains(look->query.earlier, order.id);
      look->read.push_back(std::move(order));
    }
    if (!metEarlier && listed->size() >= size_t(kOrderPage)) return gatherFrom(look, page + 1);
    gathered(look);
  });
}

}  // namespace

void readEarlierOrders(const api::Tag& tag, std::function<void(std::optional<std::vector<std::string>>)> done) {
  askOrderPage(tag, 0, [done](const nlohmann::json& reply) {
    auto listed = listedOrdersOf(reply);
    if (!listed) return done(std::nullopt);
    std::vector<std::string> ids;
    for (auto& order : *listed) ids.push_back(std::move(order.id));
    done(std::move(ids));
  });
}

void readWholeOrder(const api::Tag& tag, const std::string& id, std::function<void(std::optional<ReadOrder>)> done) {
  readOrderFrom(tag, id, 0, {}, std::move(done));
}

void lookUpOrder(const api::Tag& tag, LookUpQuery query, std::function<void(LookUpResult)> done) {
  gatherFrom(std::make_shared<LookUp>(LookUp{tag, std::move(query), std::move(done)}), 0);
}

}  // namespace shop
