/*
 * Keeps the sandbox's test controls: a bounded request log, a table of failures to inject per
 * path, and the dispatcher of the /__sandbox/ routes that reads and changes both. RequestLog::add
 * shrinks each entry with bounded() before taking its lock, then drops the oldest entries while
 * either bound is passed. Request handling asks FaultTable::take for its path, and replyFor turns
 * the fault into a reply, or nullopt where the route still runs. hold parks a request on a
 * condition variable until its time is up or release() or close() lets it go.
 */
#include "control.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace sandbox {

namespace {

struct KindName {
  Fault::Kind kind;
  const char* name;
};
// The only mapping between kinds and names, read both ways by kindNamed and nameOf; a kind left
// out of it could not be set by name and would be listed as "?".
constexpr KindName kKinds[] = {
    {Fault::Kind::kHttp500, "http500"},       {Fault::Kind::kTextPlain, "text"},
    {Fault::Kind::kNotJson, "notjson"},       {Fault::Kind::kDelay, "delay"},
    {Fault::Kind::kStatusN, "status_n"},      {Fault::Kind::kStatusNWithoutInfo, "status_n_no_info"},
    {Fault::Kind::kInfoObject, "info_object"},  {Fault::Kind::kCut, "cut"},
    {Fault::Kind::kLate, "late"},             {Fault::Kind::kHttpNoBody, "http_no_body"},
    {Fault::Kind::kDeep, "deep"},             {Fault::Kind::kReply, "reply"},
};

constexpr int kMaxDelayMs = 30000;
// A held reply (late, cut or the fault's own) may outlast the client's 30 s wait.
constexpr int kMaxLateMs = 60000;
constexpr int kMaxDepth = 1000000;

Reply plain(int status, const std::string& contentType, std::string body) {
  Reply r;
  r.httpStatus = status;
  r.contentType = contentType;
  r.body = std::move(body);
  return r;
}

}  // namespace

namespace {

// The prefix of a text, cut at a character boundary, with the length of the whole.
std::string textPrefix(const std::string& text) {
  if (text.size() <= RequestLog::kTextKept) return text;
  size_t cut = RequestLog::kTextKept;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "…<" + std::to_string(text.size()) + " bytes>";
}

// Copies the value with each text, key, object and list cut to the RequestLog limits, recursing
// into members; numbers, booleans and null pass unchanged.
nlohmann::json bounded(const nlohmann::json& value) {
  if (value.is_string()) return textPrefix(value.get_ref<const std::string&>());
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    size_t n = 0;
    for (auto it = value.begin(); it != value.end(); ++it) {
      // After 64 members the rest are only counted under the key "…": 70 members keep 64 plus "…":
      // "6 more". nlohmann objects iterate in key order, so the first keys by that order are the
      // ones kept.
      if (n++ == RequestLog::kMembersKept) {
        out["…"] = std::to_string(value.size() - RequestLog::kMembersKept) + " more";
        break;
      }
      out[textPrefix(it.key())] = bounded(it.value());
    }
    return out;
  }
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < value.size() && i < RequestLog::kMembersKept; ++i) out.push_back(bounded(value[i]));
    if (value.size() > RequestLog::kMembersKept)
      out.push_back(std::to_string(value.size() - RequestLog::kMembersKept) + " more");
    return out;
  }
  return value;
}

}  // namespace

int64_t RequestLog::add(nlohmann::json entry) {
  nlohmann::json kept = bounded(entry);
  // The size is measured outside the lock and before "seq" is added; error_handler_t::replace
  // keeps dump from throwing on invalid UTF-8 in a peer's text.
  size_t bytes = kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
  std::lock_guard lock(mutex_);
  int64_t seq = next_++;
  kept["seq"] = seq;
  entries_.push_back({std::move(kept), bytes});
  bytes_ += bytes;
  // Oldest entries go first; the size() > 1 test keeps the newest entry even when it alone is over
  // maxBytes_, so the byte bound never discards what was just added.
  while (entries_.size() > capacity_ || (bytes_ > maxBytes_ && entries_.size() > 1)) {
    bytes_ -= entries_.front().bytes;
    entries_.pop_front();
  }
  return seq;
}

nlohmann::json RequestLog::since(int64_t after) const {
  std::lock_guard lock(mutex_);
  auto out = nlohmann::json::array();
  for (const auto& e : entries_)
    if (e.entry["seq"].get<int64_t>() > after) out.push_back(e.entry);
  return out;
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  // next_ is left as it is, so sequence numbers keep rising after a clear and a reader polling
  // with its last seq never sees an old number reused.
  entries_.clear();
  bytes_ = 0;
}

nlohmann::json RequestLog::redact(const std::string& path, const nlohmann::json& fields) {
  nlohmann::json out = fields;
  for (const char* key : {"password", "sign", "cardno"})
    if (out.contains(key)) out[key] = "***";
  // On the barcode lookup "code" is the scanned barcode, not a one-time code.
  if (out.contains("code") && path != "/app/select/select_code") out["code"] = "***";
  if (path == "/pay/alipay" && out.contains("order") && out["order"].is_string()) {
    std::string& order = out["order"].get_ref<std::string&>();
    // The order string carries its signature as &sign="…"; 7 is the length of &sign=", so the text
    // between the quotes becomes ***. Without the signature or its closing quote the string stays
    // as it is.
    size_t at = order.find("&sign=\"");
    size_t end = at == std::string::npos ? at : order.find('"', at + 7);
    if (end != std::string::npos) order.replace(at + 7, end - at - 7, "***");
  }
  if (out.contains("photo") && out["photo"].is_string()) {
    std::string size = std::to_string(out["photo"].get_ref<const std::string&>().size());
    out["photo"] = size.insert(0, 1, '<').append(" characters>");
  }
  return out;
}

std::optional<Fault::Kind> Fault::kindNamed(const std::string& name) {
  for (const auto& k : kKinds)
    if (name == k.name) return k.kind;
  return std::nullopt;
}

std::string Fault::nameOf(Kind kind) {
  for (const auto& k : kKinds)
    if (kind == k.kind) return k.name;
  return "?";
}

void FaultTable::set(const std::string& path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = std::move(fault);
}

void FaultTable::clear(const std::string& path) {
  std::lock_guard lock(mutex_);
  faults_.erase(path);
}

void FaultTable::clearAll() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

void FaultTable::hold(const std::string& path, int ms) {
  if (ms <= 0) return;
  std::unique_lock lock(holdMutex_);
  // held lives on this thread's stack; its pointer sits in held_ only while this call runs and is
  // erased before it returns, so release never reaches a finished frame. The caller's path must
  // stay alive for the whole hold.
  Held held{&path};
  held_.push_back(&held);
  // The predicate is checked on each wake, so a release of another path does not end this hold; on
  // time-out the call returns anyway. Once closed_ is set, every later hold returns at once.
  released_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return closed_ || held.released; });
  held_.erase(std::find(held_.begin(), held_.end(), &held));
}

int FaultTable::release(const std::string& path) {
  std::lock_guard lock(holdMutex_);
  int released = 0;
  for (Held* held : held_) {
    // A hold released earlier but not yet woken is skipped, so the count covers only the holds
    // this call lets go.
    if (held->released || (!path.empty() && *held->path != path)) continue;
    held->released = true;
    ++released;
  }
  released_.notify_all();
  return released;
}

void FaultTable::close() {
  std::lock_guard lock(holdMutex_);
  closed_ = true;
  released_.notify_all();
}

std::optional<Fault> FaultTable::take(const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  if (it == faults_.end()) return std::nullopt;
  // Skipped requests are counted off first: with skip 2 and count 1, two requests pass, the third
  // takes the fault and the fault is erased.
  if (it->second.skip > 0) {
    --it->second.skip;
    return std::nullopt;
  }
  Fault f = it->second;
  // remaining -1 never reaches 0, so such a fault stays until it is cleared; f is copied before
  // the count-down.
  if (it->second.remaining > 0 && --it->second.remaining == 0) faults_.erase(it);
  return f;
}

nlohmann::json FaultTable::list() const {
  std::lock_guard lock(mutex_);
  auto out = nlohmann::json::array();
  for (const auto& [path, f] : faults_) {
    nlohmann::json j = {{"path", path}, {"kind", Fault::nameOf(f.kind)}, {"remaining", f.remaining}};
    if (f.skip > 0) j["skip"] = f.skip;
    if (f.kind == Fault::Kind::kDelay || f.kind == Fault::Kind::kLate || f.delayMs > 0) j["delayMs"] = f.delayMs;
    if (f.kind == Fault::Kind::kHttpNoBody) j["httpStatus"] = f.httpStatus;
    if (f.kind == Fault::Kind::kDeep) j["depth"] = f.depth;
    if (f.kind == Fault::Kind::kDeep && !f.member.empty()) j["member"] = f.member;
    if (f.kind == Fault::Kind::kStatusN) j["info"] = f.info;
    if (f.kind == Fault::Kind::kReply) j["reply"] = f.reply;
    out.push_back(std::move(j));
  }
  return out;
}

std::optional<Reply> FaultTable::replyFor(const Fault& fault) {
  switch (fault.kind) {
    case Fault::Kind::kHttp500:
      return Reply::refusal("服务器内部错误（注入的故障）", 500);
    case Fault::Kind::kTextPlain:
      return plain(200, "text/plain; charset=utf-8", R"({"status":"y","info":"纯文本"})");
    case Fault::Kind::kNotJson:
      return plain(200, "application/json; charset=utf-8", "<html>这不是 JSON</html>");
    case Fault::Kind::kDelay:
    case Fault::Kind::kCut:
    case Fault::Kind::kLate:
      return std::nullopt;
    case Fault::Kind::kHttpNoBody:
      return plain(fault.httpStatus, "application/json; charset=utf-8", "");
    case Fault::Kind::kDeep: {
      // depth 3 gives [[[]]]; with member "data" the body becomes {"status":"y","data":[[[]]]},
      // the name dumped through JSON so that it is quoted and escaped.
      std::string body(size_t(fault.depth), '[');
      body.append(size_t(fault.depth), ']');
      if (!fault.member.empty()) body = R"({"status":"y",)" + nlohmann::json(fault.member).dump() + ":" + body + "}";
      return plain(200, "application/json; charset=utf-8", std::move(body));
    }
    case Fault::Kind::kStatusN:
      return Reply::refusal(fault.info.empty() ? "服务器繁忙，请稍后再试" : fault.info);
    case Fault::Kind::kStatusNWithoutInfo:
      return Reply::json({{"status", "n"}});
    case Fault::Kind::kInfoObject:
      return Reply::json({{"status", "n"}, {"info", {{"code", 1001}, {"message", "出错了"}}}});
    case Fault::Kind::kReply:
      return Reply::json(fault.reply);
  }
  return std::nullopt;
}

Reply ControlRoutes::handle(const std::string& method, const std::string& path,
                            const std::map<std::string, std::string>& query, const std::string& body) {
  if (path == "log" && method == "GET") {
    int64_t after = 0;
    if (auto it = query.find("since"); it != query.end()) {
      // from_chars must consume the whole value, so "12x" or an empty value is refused; a minus
      // sign is accepted. The default 0 returns every kept entry, since seq starts at 1.
      auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), after);
      if (ec != std::errc() || end != it->second.data() + it->second.size())
        return Reply::refusal("since 应为整数", 400);
    }
    return Reply::json(log_.since(after));
  }
  if (path == "log" && method == "DELETE") {
    log_.clear();
    return Reply::json({{"status", "y"}, {"info", "请求日志已清空"}});
  }
  if (path == "reset" && method == "POST") {
    reset_();
    return Reply::json({{"status", "y"}, {"info", "演示数据已重置"}});
  }
  if (path == "release" && method == "POST") {
    auto it = query.find("path");
    int released = faults_.release(it == query.end() ? "" : it->second);
    return Reply::json({{"status", "y"}, {"info", "被扣住的应答已放行"}, {"released", released}});
  }
  if (path == "pay" && method == "POST") return markPaid_(body);
  if (path == "orders" && method == "GET") return orders_();
  if (path == "price" && method == "POST") return reprice_(body);
  if (path == "faults" && method == "GET") return Reply::json(faults_.list());
  if (path == "faults" && method == "POST") return setFault(body);
  if (path == "faults" && method == "DELETE") {
    if (auto it = query.find("path"); it != query.end()) faults_.clear(it->second);
    else faults_.clearAll();
    return Reply::json({{"status", "y"}, {"info", "故障已清除"}});
  }
  return Reply::refusal("没有这个控制接口：" + method + " /__sandbox/" + path, 404);
}

Reply ControlRoutes::setFault(const std::string& body) {
  // Without exceptions, malformed text parses to a discarded value, which is not an object and so
  // gets the 400 refusal.
  auto j = nlohmann::json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("path") || !j["path"].is_string() || !j.contains("kind") ||
      !j["kind"].is_string())
    return Reply::refusal("请求体应为 JSON 对象，含 path 与 kind", 400);
  auto kind = Fault::kindNamed(j["kind"].get<std::string>());
  if (!kind) return Reply::refusal("未知的故障类型：" + j["kind"].get<std::string>(), 400);
  // A member of the wrong type is refused rather than passed over, so a fault is never set otherwise
  // than it was asked for.
  for (const char* key : {"info", "member"})
    if (j.contains(key) && !j[key].is_string()) return Reply::refusal(std::string(key) + " 应为文本", 400);
  for (const char* key : {"delayMs", "count", "httpStatus", "depth", "skip"})
    if (j.contains(key) && !j[key].is_number_integer())
      return Reply::refusal(std::string(key) + " 应为整数", 400);
  Fault f;
  f.kind = *kind;
  if (j.contains("info")) f.info = j["info"].get<std::string>();
  if (j.contains("member")) f.member = j["member"].get<std::string>();
  // delayMs is clamped rather than refused: kDelay holds at most 30 s, the other kinds 60 s, and a
  // negative value becomes 0.
  if (j.contains("delayMs"))
    f.delayMs = static_cast<int>(
        std::clamp<int64_t>(j["delayMs"].get<int64_t>(), 0,
                            f.kind == Fault::Kind::kDelay ? kMaxDelayMs : kMaxLateMs));
  if (j.contains("httpStatus")) {
    int64_t status = j["httpStatus"].get<int64_t>();
    if (status < 200 || status > 599) return Reply::refusal("httpStatus 应在 200 到 599 之间", 400);
    f.httpStatus = static_cast<int>(status);
  }
  if (f.kind == Fault::Kind::kReply) {
    if (!j.contains("reply")) return Reply::refusal("reply 故障需要 reply", 400);
    f.reply = j["reply"];
  }
  if (j.contains("depth")) f.depth = static_cast<int>(std::clamp<int64_t>(j["depth"].get<int64_t>(), 1, kMaxDepth));
  // A count of 0 or below leaves remaining at -1, so the fault hits until it is cleared; count 5
  // hits five requests.
  if (j.contains("count") && j["count"].get<int64_t>() > 0)
    f.remaining = static_cast<int>(std::min<int64_t>(j["count"].get<int64_t>(), 1000000));
  if (j.contains("skip")) f.skip = static_cast<int>(std::clamp<int64_t>(j["skip"].get<int64_t>(), 0, 1000000));
  std::string path = j["path"].get<std::string>();
  faults_.set(path, f);
  return Reply::json({{"status", "y"}, {"info", "故障已设置"}, {"path", path}, {"kind", Fault::nameOf(f.kind)}});
}

}  // namespace sandbox
