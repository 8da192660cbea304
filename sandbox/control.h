#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "router.h"

namespace sandbox {

// The request log of the control routes: newest last, bounded in entries and in bytes, secrets
// redacted before they are kept. Whatever a peer sends, an entry keeps at most a prefix of each text
// (with its length), of each object and of each list, so the log stays small.
class RequestLog {
 public:
  static constexpr size_t kTextKept = 1024;        // bytes of a text (or a field's name)
  static constexpr size_t kMembersKept = 64;       // members of an object, items of a list
  static constexpr size_t kBytesKept = 8 << 20;    // all entries together, as JSON

  explicit RequestLog(size_t capacity = 2000, size_t maxBytes = kBytesKept) : capacity_(capacity), maxBytes_(maxBytes) {}

  // Keeps the entry with the next sequence number ("seq", from 1) and returns that number.
  int64_t add(nlohmann::json entry);
  // The kept entries whose "seq" is above `after`, oldest first.
  nlohmann::json since(int64_t after) const;
  void clear();

  // The fields as the log keeps them: passwords, one-time codes, identity-card numbers and signatures
  // (the Alipay order string's too) replaced by "***", an avatar's Base64 photo by its length.
  static nlohmann::json redact(const std::string& path, const nlohmann::json& fields);

 private:
  mutable std::mutex mutex_;
  struct Kept {
    nlohmann::json entry;
    size_t bytes;
  };
  std::deque<Kept> entries_;
  size_t capacity_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  int64_t next_ = 1;
};

// Failures injected per path, so that the client's failure roads can be driven on purpose.
struct Fault {
  enum class Kind {
    kHttp500, kTextPlain, kNotJson, kDelay, kStatusN, kStatusNWithoutInfo, kInfoObject,
    kCut,         // the route runs; its reply (held delayMs first, when given) breaks off halfway and the
                  // connection closes
    kLate,        // the route runs; its reply is held delayMs (up to 60 s) before it goes
    kHttpNoBody,  // HTTP httpStatus with an empty body; the route does not run
    kDeep,        // a JSON body of arrays nested depth levels; the route does not run
    kReply,       // HTTP 200 with the JSON `reply` as the body; the route does not run
  };
  Kind kind = Kind::kHttp500;
  std::string info;  // kStatusN: the info text
  // How long the answer is held (or until POST /__sandbox/release): kDelay holds the request before the
  // route runs, kLate and kCut the route's reply, the other kinds their own reply.
  int delayMs = 0;
  int httpStatus = 502;  // kHttpNoBody
  int depth = 100000;    // kDeep
  nlohmann::json reply;  // kReply
  std::string member;    // kDeep: the member of a status "y" reply the nesting stands in; empty: the body
  int remaining = -1;  // how many requests it still hits; -1 until cleared
  int skip = 0;        // how many requests of the path still pass untouched before it hits

  static std::optional<Kind> kindNamed(const std::string& name);
  static std::string nameOf(Kind kind);
};

class FaultTable {
 public:
  void set(const std::string& path, Fault fault);
  void clear(const std::string& path);
  void clearAll();
  // The fault for this request, counting it down; nullopt when none is set, or while it skips requests.
  std::optional<Fault> take(const std::string& path);
  nlohmann::json list() const;

  // The reply a fault gives instead of the route's; nullopt where the route runs (a delay, a cut or a
  // late reply).
  static std::optional<Reply> replyFor(const Fault& fault);

  // Holds the calling request of `path` up to `ms`, or until release() or close(). A test that checks
  // what a screen shows while its request is out holds the request this way and lets it go when it is
  // done, so a quick answer cannot overtake the check and a slow machine cannot outlast a fixed delay.
  void hold(const std::string& path, int ms);
  // Lets the requests of `path` (every path when empty) held now go on; how many there were.
  int release(const std::string& path = "");
  // Releases every hold for good (the sandbox stops).
  void close();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;

  struct Held {
    const std::string* path;
    bool released = false;
  };
  std::mutex holdMutex_;
  std::condition_variable released_;
  std::vector<Held*> held_;
  bool closed_ = false;
};

// The loopback-only routes under "/__sandbox/".
class ControlRoutes {
 public:
  // `markPaid` serves POST /__sandbox/pay with the request body; `orders` GET /__sandbox/orders;
  // `reprice` POST /__sandbox/price with the request body.
  ControlRoutes(RequestLog& log, FaultTable& faults, std::function<void()> reset,
                std::function<Reply(const std::string&)> markPaid, std::function<Reply()> orders,
                std::function<Reply(const std::string&)> reprice)
      : log_(log),
        faults_(faults),
        reset_(std::move(reset)),
        markPaid_(std::move(markPaid)),
        orders_(std::move(orders)),
        reprice_(std::move(reprice)) {}

  // method "GET", "POST" or "DELETE"; path below "/__sandbox/"; query and body as received.
  Reply handle(const std::string& method, const std::string& path, const std::map<std::string, std::string>& query,
               const std::string& body);

 private:
  Reply setFault(const std::string& body);

  RequestLog& log_;
  FaultTable& faults_;
  std::function<void()> reset_;
  std::function<Reply(const std::string&)> markPaid_;
  std::function<Reply()> orders_;
  std::function<Reply(const std::string&)> reprice_;
};

}  // namespace sandbox
