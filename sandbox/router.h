#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fields.h"

namespace sandbox {

class RequestLog;
class FaultTable;

struct UploadedFile {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
};

// One request as the routes see it: the path without its query, the decoded text fields and the
// file parts of a multipart body.
struct Request {
  std::string path;
  base::Fields fields = base::Fields::object();
  std::vector<UploadedFile> files;
  std::string remoteAddr;
  // Set by a route for the request log (the sandbox's SMS "gateway" writes the code it sent here).
  nlohmann::json logNote;

  bool has(const std::string& key) const { return fields.contains(key); }
  // The field's text, or "" when it is absent.
  std::string text(const std::string& key) const;
  // The field's text; refuses the request with "缺少参数：<key>" when it is absent.
  std::string required(const std::string& key) const;
  // The field's text; refuses the request when it is absent or empty, with the given message.
  std::string nonEmpty(const std::string& key, const std::string& message) const;
  const UploadedFile* file(const std::string& name) const;

  struct Page {
    int64_t offset = 0;
    int64_t limit = 20;
  };
  // "offset" and "limit" as the lists send them (absent: 0 and 20); refuses texts that are not whole
  // numbers, a negative offset and a limit outside 1..100.
  Page page() const;
};

// A refusal the client shows to the member: the reply {"status": "n", "info": info}.
struct Refusal : std::runtime_error {
  explicit Refusal(const std::string& info) : std::runtime_error(info) {}
};
[[noreturn]] inline void refuse(const std::string& info) { throw Refusal(info); }

// What goes back on the wire. JSON unless contentType says otherwise.
struct Reply {
  int httpStatus = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::string outcome;  // for the request log: "y", "n", "bare json", "not json", "http 500"
  // When set, only this many bytes of the body go out (under the whole body's length) and the
  // connection closes: a reply lost on its way back.
  std::optional<size_t> cutAt;

  static Reply json(const nlohmann::json& value, int httpStatus = 200);
  static Reply refusal(const std::string& info, int httpStatus = 200);
};

// Compares without stopping at the first difference, so the time taken does not tell how much of a
// forged signature was right.
bool sameText(const std::string& a, const std::string& b);

// {"status": "y", "info": info} with the given members added.
nlohmann::json ok(const std::string& info, nlohmann::json members = nlohmann::json::object());

// Which fields a route's signature covers. The client signs every field except these exceptions:
// the avatar's "photo" is added after signing, and the food-host open is not signed at all. The
// payment provider's routes are not the platform's API: they carry neither "appid" nor "sign" and
// check what they are sent by the provider's own rules.
enum class Signing { kAllFields, kAllButPhoto, kUnsigned, kPaymentProvider };

struct Route {
  std::string path;  // "/app/login_app/login"
  Signing signing = Signing::kAllFields;
  size_t maxBody = 64 * 1024;
  std::string tooLargeInfo = "请求内容过大";
  std::function<nlohmann::json(Request&)> handle;
};

// The API routes of both servers: looks a request up, applies an injected fault, checks "appid" and
// the signature, runs the route and writes the request log.
class Router {
 public:
  Router(RequestLog& log, FaultTable& faults, std::function<std::string()> signingKey);

  void add(Route route);
  const Route* find(const std::string& path) const;
  std::vector<std::string> paths() const;

  // A request whose body could not be read as a form: answered and logged without running a route.
  Reply reject(Request& req, const std::string& info, int httpStatus);
  Reply dispatch(Request& req);

  static constexpr const char* kAppId = "fajnj";

 private:
  Reply run(const Route& route, Request& req);
  Reply runHandler(const Route& route, Request& req);

  RequestLog& log_;
  FaultTable& faults_;
  std::function<std::string()> signingKey_;
  std::map<std::string, Route> routes_;
};

}  // namespace sandbox
