#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/class_name.h"
#include "base/fields.h"
#include "base/http/http.h"

namespace api {

// How a request is sent. Every request of the system is a POST.
enum class RequestType { GET = 0, POST = 1 };

// How often the transport may send a request. libcurl sends a request again by itself when the reused
// connection it went out on dies before the reply; a request that makes or pays something goes `once`,
// so one sending reaches the server at most once and asking again is the screen's decision.
enum class Sending { mayRepeat, once };

// The group under which requests with an empty key are filed.
inline constexpr const char* kDefaultGroupKey = "defaultKey";

// The object that starts a request, normally the calling screen. Its class name is the request's group
// key, and the request holds it until its completion has run, so a completion never finds its screen
// gone. A class may name itself with a className() member; otherwise its dynamic type's name is used.
// A plain text names a group without keeping anything alive.
class Tag {
 public:
  Tag() = default;
  Tag(const char* groupKey) : key_(groupKey ? groupKey : "") {}
  Tag(std::string groupKey) : key_(std::move(groupKey)) {}
  template <class T>
  Tag(const std::shared_ptr<T>& object) : keepAlive_(object) {
    if (!object) return;
    if constexpr (requires(const T& t) { { t.className() } -> std::convertible_to<std::string>; })
      key_ = object->className();
    else
      key_ = base::unqualifiedClassName(typeid(*object));
  }

  const std::string& groupKey() const { return key_; }

 private:
  std::string key_;
  std::shared_ptr<const void> keepAlive_;
};

// The completion of a request: (nullopt, the decoded JSON reply) on success, (the error, null) on a
// transport failure of any kind.
using ReplyBlock = std::function<void(const std::optional<base::http::Error>& error, const nlohmann::json& reply)>;
using BodyBlock = std::function<void(base::http::MultipartForm& form)>;
using TaskId = std::uint64_t;

// The HTTP client of the in-house library: sends GET or POST forms through a Transport and files every
// running request under its group key (conDic), so that a screen can drop its group. Dropping a group
// forgets its record only: its requests still run to their end and call their completions. Main thread
// only; completions run on the main run loop.
class QUClient {
 public:
  // The one client of the process: APIClient::sharedClient().
  static QUClient& sharedClient();

  // The base URL gets a trailing "/" when it lacks one.
  QUClient(std::string baseURL, std::shared_ptr<base::http::Transport> transport);
  virtual ~QUClient() = default;
  QUClient(const QUClient&) = delete;
  QUClient& operator=(const QUClient&) = delete;

  // Sends the fields to the path (relative to the base URL, or a full http(s) URL, which wins), files
  // the request under the group's key, and when it ends calls `call`, then drops it from the group.
  void urlType(RequestType type, const Tag& group, const std::string& path, const base::Fields& parameters,
               ReplyBlock call, Sending sending = Sending::mayRepeat);
  // A multipart POST: the fields become parts and the body block appends the file parts; filed and
  // completed like urlType.
  void postWithGroupConstructingBodyWithBlockBack(const std::string& groupKey, const std::string& path,
                                                  const base::Fields& parameters, const BodyBlock& body,
                                                  ReplyBlock call);

  // The request groups: group key -> running requests, in the order they started.
  const std::map<std::string, std::vector<TaskId>>& conDic() const { return groups_->conDic; }
  void addConnection(TaskId task, const std::string& groupKey);
  void removeConnection(TaskId task, const std::string& groupKey);
  // Drops a group's record after asking cancelHttpOpretion about each of its tasks, in order; its
  // requests still complete.
  void removeConnections(const std::string& groupKey);
  // Looks for the task among the session's queued callback operations, which never hold a data task:
  // it finds nothing and stops nothing. Screens rely on their requests completing after their group
  // was dropped (the food list refills its category filter that way).
  void cancelHttpOpretion(TaskId task) const;

  const std::string& baseURL() const { return baseURL_; }
  // Tests that start a server per test point the shared client at it (a trailing "/" is added).
  void setBaseURL(std::string baseURL);
  std::string urlFor(const std::string& path) const;
  // The transport, shared with the image loader so that pictures travel the same session.
  const std::shared_ptr<base::http::Transport>& transport() const { return transport_; }
  void setTransport(std::shared_ptr<base::http::Transport> transport) { transport_ = std::move(transport); }

 private:
  struct Groups {
    std::map<std::string, std::vector<TaskId>> conDic;
    void add(TaskId task, const std::string& key);
    void remove(TaskId task, const std::string& key);
  };
  void send(base::http::Request request, const Tag& group, ReplyBlock call);

  std::string baseURL_;
  std::shared_ptr<base::http::Transport> transport_;
  std::shared_ptr<Groups> groups_ = std::make_shared<Groups>();
  TaskId nextTask_ = 1;
};

}  // namespace api
