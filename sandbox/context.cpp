/*
 * Shared helpers for the route families: a private file written through a temporary and a rename,
 * local wall-clock texts, LIKE patterns and money text, and checks that read ids, numbers and
 * bounded texts out of a request. The request checks stop a handler by calling refuse() rather
 * than by returning an error value.
 */
#include "context.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace sandbox {

namespace {
// localtime_r is used because workers call this at the same time and localtime shares one static
// result; the cast drops any fraction of a second.
std::tm localParts(double epochSeconds) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}
}  // namespace

void writePrivateFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + temp.string());
  ::fchmod(fd, 0600);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + temp.string());
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // `file` is replaced only once the whole text is written, so a reader sees the old content or
  // the new, never a part.
  std::filesystem::rename(temp, file);
}

std::string wallClockText(double epochSeconds) {
  std::tm p = localParts(epochSeconds);
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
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
    // Each wildcard and the escape character itself get a backslash in front: 50%_off becomes
    // %50\%\_off%.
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
  // At most 18 digits, so std::stoll on an accepted id cannot overflow int64, whose maximum has 19
  // digits; the empty text is refused as well.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

size_t characterCount(std::string_view text) {
  size_t n = 0;
  // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx): the six bytes of 价格 count
  // as 2.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

nlohmann::json memberById(Context& ctx, const Request& req, const std::string& field) {
  std::string id = req.required(field);
  if (!isDecimalId(id)) refuse("会员编号无效");
  auto row = ctx.db.row("SELECT id, mobile, name, gender, birthday, integral, ranks, head_img FROM members WHERE id = ?",
                        {std::stoll(id)});
  if (!row) refuse("会员不存在，请重新登录");
  return *row;
}

std::vector<int64_t> idList(std::string_view text, const std::string& message) {
  std::vector<int64_t> ids;
  size_t at = 0;
  while (true) {
    size_t comma = text.find(',', at);
    std::string_view id = text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    // The limit is checked before the id is added and counts distinct ids, so 200 distinct ids
    // pass and any item after them is refused; an empty item, as in "" or "12,", fails
    // isDecimalId.
    if (!isDecimalId(id) || ids.size() >= 200) refuse(message);
    int64_t value = std::stoll(std::string(id));
    if (std::find(ids.begin(), ids.end(), value) == ids.end()) ids.push_back(value);
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return ids;
}

int64_t wholeField(const Request& req, const std::string& key, int64_t lo, int64_t hi, const std::string& message) {
  std::string v = req.required(key);
  if (!isDecimalId(v)) refuse(message);
  int64_t n = std::stoll(v);
  if (n < lo || n > hi) refuse(message);
  return n;
}

std::string searchTerm(const Request& req, const std::string& key) {
  return boundedText(req, key, 50, "搜索内容过长（不超过50个字）");
}

std::string boundedText(const Request& req, const std::string& key, size_t maxChars, const std::string& message) {
  std::string v = req.text(key);
  if (characterCount(v) > maxChars) refuse(message);
  return v;
}

nlohmann::json listReply(const char* member, nlohmann::json list, const std::string& emptyInfo, int64_t offset) {
  if (!list.empty()) return ok("获取成功", {{member, std::move(list)}});
  // offset 0 is the first page; past it, an empty list means the client paged beyond the end.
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
    // ctx is captured by reference, so the Context must outlive the router; fn is a plain function
    // pointer copied into the closure.
    route.handle = [&ctx, fn = e.fn](Request& req) { return fn(ctx, req); };
    router.add(std::move(route));
  }
}

}  // namespace sandbox
