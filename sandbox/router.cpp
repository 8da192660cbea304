/*
 * Requests reach a route through Router, which keeps one Route per exact path. dispatch logs each
 * request with its fields redacted, applies any fault that faults_ holds for the path, and
 * otherwise finds the route and calls run. run checks "appid" and "sign" as the route's Signing
 * asks, then runHandler turns the handler's JSON into a Reply. Handlers call Request's helpers,
 * and those helpers refuse bad input by throwing Refusal; runHandler catches it and answers
 * {"status": "n"} with HTTP 200.
 */
#include "router.h"

#include <charconv>

#include "api/signing.h"
#include "base/log.h"
#include "control.h"

namespace sandbox {

namespace {

// Accepts only text that is entirely a number: "12" gives 12 and "-3" gives -3, but "12a", " 1",
// "+5", "" and values beyond int64 all give nullopt, since from_chars must consume every character
// without error.
std::optional<int64_t> wholeNumber(const std::string& text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// A non-200 reply logs as "http 404" and the like. Reply::json always sets outcome, so "not json"
// covers only replies built some other way.
std::string outcomeOf(const Reply& reply) {
  if (reply.httpStatus != 200) return "http " + std::to_string(reply.httpStatus);
  return reply.outcome.empty() ? "not json" : reply.outcome;
}

}  // namespace

// A length mismatch returns at once, so only the contents are compared in constant time. Each
// byte's XOR is ORed into diff, so a single differing bit anywhere makes the result false.
bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Returns "" both for an absent field and for one that formText cannot give as text.
std::string Request::text(const std::string& key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return {};
  return base::formText(*it).value_or("");
}

// Checks presence only: a field sent empty passes and yields "". refuse throws, so text is reached
// only when the key exists.
std::string Request::required(const std::string& key) const {
  if (!has(key)) refuse("缺少参数：" + key);
  return text(key);
}

// Absent and empty fields both get the caller's message, because text gives "" for either.
std::string Request::nonEmpty(const std::string& key, const std::string& message) const {
  std::string v = text(key);
  if (v.empty()) refuse(message);
  return v;
}

// Returns the first part with that name, as a pointer into files; it stays valid only while
// req.files is not changed.
const UploadedFile* Request::file(const std::string& name) const {
  for (const auto& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

// A key that is present but empty is refused, since wholeNumber("") fails. For example offset "5"
// and limit "0" are refused on limit, while absent keys keep 0 and 20.
Request::Page Request::page() const {
  Page p;
  if (has("offset")) {
    auto v = wholeNumber(text("offset"));
    if (!v || *v < 0) refuse("分页参数错误：offset");
    p.offset = *v;
  }
  if (has("limit")) {
    auto v = wholeNumber(text("limit"));
    if (!v || *v < 1 || *v > 100) refuse("分页参数错误：limit");
    p.limit = *v;
  }
  return p;
}

// Dumping with error_handler_t::replace keeps invalid UTF-8 in handler data from throwing. The log
// outcome is the string "status" member, or "bare json" for arrays and for objects without one.
Reply Reply::json(const nlohmann::json& value, int httpStatus) {
  Reply r;
  r.httpStatus = httpStatus;
  r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto status = value.is_object() ? value.find("status") : value.end();
  r.outcome = status != value.end() && status->is_string() ? status->get<std::string>() : "bare json";
  return r;
}

// Defaults to HTTP 200: the client reads a refusal from "status": "n", not from the HTTP code.
Reply Reply::refusal(const std::string& info, int httpStatus) {
  return json({{"status", "n"}, {"info", info}}, httpStatus);
}

// "status" and "info" are written last, so they overwrite any members of the same name.
nlohmann::json ok(const std::string& info, nlohmann::json members) {
  members["status"] = "y";
  members["info"] = info;
  return members;
}

Router::Router(RequestLog& log, FaultTable& faults, std::function<std::string()> signingKey)
    : log_(log), faults_(faults), signingKey_(std::move(signingKey)) {}

// The path is copied before the route is moved into the map. Adding a path a second time replaces
// the earlier route.
void Router::add(Route route) {
  std::string path = route.path;
  routes_[path] = std::move(route);
}

const Route* Router::find(const std::string& path) const {
  auto it = routes_.find(path);
  return it == routes_.end() ? nullptr : &it->second;
}

std::vector<std::string> Router::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, route] : routes_) out.push_back(path);
  return out;
}

// Logged like a dispatched request, but no route runs; outcomeOf records e.g. "http 400".
Reply Router::reject(Request& req, const std::string& info, int httpStatus) {
  Reply reply = Reply::refusal(info, httpStatus);
  log_.add({{"path", req.path}, {"fields", RequestLog::redact(req.path, req.fields)}, {"reply", outcomeOf(reply)},
            {"info", info}});
  return reply;
}

// File parts are logged by name, filename and size, never by content. A fault that supplies a
// canned reply stops the route from running. Otherwise the route runs, and a cut fault sends half
// the body: a 90-byte body has cutAt 45.
Reply Router::dispatch(Request& req) {
  nlohmann::json entry = {{"path", req.path}, {"fields", RequestLog::redact(req.path, req.fields)}};
  if (!req.files.empty()) {
    auto files = nlohmann::json::array();
    for (const auto& f : req.files)
      files.push_back({{"name", f.name}, {"filename", f.filename}, {"size", f.content.size()}});
    entry["files"] = std::move(files);
  }

  std::optional<Reply> reply;
  auto fault = faults_.take(req.path);
  if (fault) {
    entry["fault"] = Fault::nameOf(fault->kind);
    reply = FaultTable::replyFor(*fault);
    // Delay faults, and any fault that supplied its own reply, pass the fault's delayMs to
    // faults_.hold before answering.
    if (fault->kind == Fault::Kind::kDelay || reply) faults_.hold(req.path, fault->delayMs);
  }
  if (!reply) {
    const Route* route = find(req.path);
    // An unknown path gets a 404 refusal that still carries "status": "n".
    reply = route ? run(*route, req) : Reply::refusal("接口不存在：" + req.path, 404);
    // The route has done its work either way: only its answer is lost or late.
    if (fault && fault->kind == Fault::Kind::kCut) reply->cutAt = reply->body.size() / 2;
    if (fault && (fault->kind == Fault::Kind::kLate || fault->kind == Fault::Kind::kCut))
      faults_.hold(req.path, fault->delayMs);
  }

  entry["reply"] = outcomeOf(*reply);
  // Only routes that set logNote add a note to the log entry.
  if (!req.logNote.is_null()) entry["note"] = req.logNote;
  log_.add(std::move(entry));
  return *reply;
}

// Check order decides which refusal a client sees. Payment-provider routes skip appid and sign
// altogether. The others check that appid is present, then its value, then the presence of sign,
// then its match. So a request with no appid and no sign is refused for appid, not for the
// signature.
Reply Router::run(const Route& route, Request& req) {
  if (route.signing == Signing::kPaymentProvider) return runHandler(route, req);
  if (!req.has("appid")) return Reply::refusal("缺少参数：appid");
  if (req.text("appid") != kAppId) return Reply::refusal("应用标识 appid 错误");
  if (route.signing != Signing::kUnsigned) {
    if (!req.has("sign")) return Reply::refusal("缺少签名 sign");
    // The signature covers every field sent except sign, plus photo for kAllButPhoto, so any field
    // added after signing changes the expected value.
    base::Fields covered = req.fields;
    covered.erase("sign");
    if (route.signing == Signing::kAllButPhoto) covered.erase("photo");
    // The key is fetched on each request, so a new key applies from the next check onwards.
    if (!sameText(api::signatureFor(covered, signingKey_()), req.text("sign"))) return Reply::refusal("签名错误");
  }
  return runHandler(route, req);
}

// Refusal must be caught first: it derives from std::runtime_error, so the generic handler would
// otherwise turn a member-facing refusal into a 500. Other errors reach only the log line, and the
// client gets the generic message.
Reply Router::runHandler(const Route& route, Request& req) {
  try {
    return Reply::json(route.handle(req));
  } catch (const Refusal& r) {
    return Reply::refusal(r.what());
  } catch (const std::exception& e) {
    base::logLine(std::string("sandbox: ") + req.path + " failed: " + e.what());
    return Reply::refusal("服务器内部错误，请稍后再试", 500);
  }
}

}  // namespace sandbox
