#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "db.h"
#include "router.h"

namespace sandbox {


struct Merchant;
class LoginThrottle;

// What the route families share: the data, the clock, the folders of the data directory and the
// merchant's accounts with the payment services.
struct Context {
  Db& db;
  const base::Clock& clock;
  std::filesystem::path dataDir;
  double smsTtlSeconds = 300;
  const Merchant* merchant = nullptr;
  // "http://HOST:PORT/", set once the port is bound (before any request is served).
  std::string baseUrl;
  // Wrong passwords per mobile; the login refuses without it.
  LoginThrottle* logins = nullptr;
  // Prints one line on the sandbox's console; called from any worker.
  std::function<void(const std::string& line)> console = nullptr;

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

// Each family registers its routes.
void addMemberRoutes(Router& router, Context& ctx);
void addCatalogueRoutes(Router& router, Context& ctx);
void addMerchantRoutes(Router& router, Context& ctx);
void addFoodRoutes(Router& router, Context& ctx);
void addCartRoutes(Router& router, Context& ctx);
void addOrderRoutes(Router& router, Context& ctx);
void addBookingRoutes(Router& router, Context& ctx);
void addFuelCardRoutes(Router& router, Context& ctx);
void addPaymentRoutes(Router& router, Context& ctx);

// Small helpers the route families share.

// Writes a file that only the owner may read (mode 0600), replacing the old one in one step.
void writePrivateFile(const std::filesystem::path& file, const std::string& text);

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

// The member a request acts for, by the id it names in `field` (id, mobile, name, gender, birthday,
// integral, ranks, head_img); refuses an absent, malformed or unknown id.
nlohmann::json memberById(Context& ctx, const Request& req, const std::string& field);
inline int64_t memberIdOf(Context& ctx, const Request& req, const std::string& field) {
  return memberById(ctx, req, field)["id"].get<int64_t>();
}

// Ids joined by "," as the client sends a list ("12,15,20"), each once, in their order; refuses
// with `message` an empty list, an id that is not a whole number, or more than 200 ids.
std::vector<int64_t> idList(std::string_view text, const std::string& message);

// Money is kept in whole cents. An amount as the client writes it ("25", "25.5", "25.50"): digits
// with at most two decimals, above 0; nullopt for anything else.
std::optional<int64_t> parseCents(std::string_view text);
// Cents as yuan with two decimals ("25.50").
std::string centsText(int64_t cents);
// A field that must be a whole number within [lo, hi]; refuses with `message` otherwise.
int64_t wholeField(const Request& req, const std::string& key, int64_t lo, int64_t hi, const std::string& message);
// A search term of at most 50 characters ("" when absent); refuses a longer one, which could only be
// pasted by mistake and makes a LIKE pattern the database refuses to run.
std::string searchTerm(const Request& req, const std::string& key);
// A free text field of at most `maxChars` characters; refuses with `message` when it is longer.
std::string boundedText(const Request& req, const std::string& key, size_t maxChars, const std::string& message);

}  // namespace sandbox
