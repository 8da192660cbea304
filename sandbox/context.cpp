#include "context.h"

#include <cstdio>
#include <ctime>

namespace sandbox {

namespace {
std::tm localParts(double epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}
}  // namespace

std::string wallClockText(double epochSeconds) {
  std::tm p = localParts(epochSeconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday, p.tm_hour,
                p.tm_min, p.tm_sec);
  return buf;
}

int wallClockMinutes(double epochSeconds) {
  std::tm p = localParts(epochSeconds);
  return p.tm_hour * 60 + p.tm_min;
}

std::string containsPattern(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

std::string moneyText(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

bool isMobileNumber(std::string_view text) {
  if (text.size() != 11 || text[0] != '1') return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isDecimalId(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

nlohmann::json listReply(const char* member, nlohmann::json list, const std::string& emptyInfo, int64_t offset) {
  if (!list.empty()) return ok("获取成功", {{member, std::move(list)}});
  return {{"status", "n"}, {"info", offset == 0 ? emptyInfo : "没有更多了"}, {member, std::move(list)}};
}

std::string orderFor(const Request& req, const char* byDefault, std::initializer_list<SortKey> keys) {
  std::string sort = req.text("sort");
  if (sort.empty()) return byDefault;
  for (const SortKey& k : keys)
    if (sort == k.key) return k.orderBy;
  refuse("不支持的排序方式：" + sort);
}

void addRoutes(Router& router, Context& ctx, const std::string& prefix, std::initializer_list<RouteEntry> entries) {
  for (const RouteEntry& e : entries) {
    Route route;
    route.path = prefix + e.path;
    route.signing = e.signing;
    route.maxBody = e.maxBody;
    route.tooLargeInfo = e.tooLargeInfo;
    route.handle = [&ctx, fn = e.fn](Request& req) { return fn(ctx, req); };
    router.add(std::move(route));
  }
}

}  // namespace sandbox
