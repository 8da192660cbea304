#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "db.h"
#include "router.h"

namespace sandbox {


// What the route families share: the data, the clock and the folders of the data directory.
struct Context {
  Db& db;
  const base::Clock& clock;
  std::filesystem::path dataDir;
  double smsTtlSeconds = 300;

  std::filesystem::path avatarDir() const { return dataDir / "member_header"; }
  std::filesystem::path uploadDir() const { return dataDir / "uploads"; }
};

// One route of a family: its path below the family's prefix, its handler and how it is read.
struct RouteEntry {
  using Fn = nlohmann::json (*)(Context&, Request&);
  const char* path;
  Fn fn;
  Signing signing = Signing::kAllFields;
  size_t maxBody = 64 * 1024;
  const char* tooLargeInfo = "请求内容过大";
};
void addRoutes(Router& router, Context& ctx, const std::string& prefix, std::initializer_list<RouteEntry> entries);

// Each family registers its routes; later families (carts, orders, reservations, fuel cards, the
// payment provider) add a function of their own here.
void addMemberRoutes(Router& router, Context& ctx);
void addCatalogueRoutes(Router& router, Context& ctx);
void addMerchantRoutes(Router& router, Context& ctx);
void addFoodRoutes(Router& router, Context& ctx);

// Small helpers the route families share.

// The ORDER BY text for the request's "sort" field: `byDefault` without one, the text paired with a
// known key, a refusal for any other key. Only these fixed texts ever reach the SQL.
struct SortKey {
  const char* key;
  const char* orderBy;
};
std::string orderFor(const Request& req, const char* byDefault, std::initializer_list<SortKey> keys);

// A list under `member`: status "y", or for an empty list status "n" with `emptyInfo` (past the first
// page "没有更多了") and the empty list, so a list screen shows why it stays empty.
nlohmann::json listReply(const char* member, nlohmann::json list, const std::string& emptyInfo, int64_t offset = 0);

// A merchant row of the "sellers" table in the shape every merchant list sends.
nlohmann::json sellerJson(const nlohmann::json& row);

// The server's wall-clock text "yyyy-MM-dd HH:mm:ss" of a moment, in the machine's time zone; the
// client reads such texts as wall-clock times without a zone.
std::string wallClockText(double epochSeconds);
// Minutes since local midnight of a moment.
int wallClockMinutes(double epochSeconds);
// A LIKE pattern that finds the text anywhere, with "%", "_" and "\" in it taken literally (the
// statement must say ESCAPE '\').
std::string containsPattern(std::string_view text);
// Two decimals, as prices are written in texts.
std::string moneyText(double value);
// Mainland mobile numbers: 11 digits starting with 1.
bool isMobileNumber(std::string_view text);
// Whole decimal number without sign, as ids are sent.
bool isDecimalId(std::string_view text);
// Number of UTF-8 characters.
size_t characterCount(std::string_view text);

}  // namespace sandbox
