#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/http/http.h"

namespace api {

// The member-facing text of every transport failure.
inline constexpr const char* kNetworkFailureText = "网络请示失败，请检查网络";
// The answer of the member check when nobody is signed in.
inline constexpr const char* kLoginFirstText = "请先登录";

// The reply of a main-server call: status "y" for success, "n" for failure; info a message for the
// member or a payload; products a payload.
class APIObject {
 public:
  std::optional<std::string> status;
  nlohmann::json info;      // null when the reply had none
  nlohmann::json products;  // null when the reply had none
  // Made on the device (a transport failure, the member check), not the server's own answer.
  bool isLocal = false;
  // A pay reply's "order_id": the order the server created or is paying; nullopt for other replies.
  std::optional<std::string> order_id;

  bool isSuccess() const { return status == "y"; }
  // The server's own answer "n"; a failure made on the device is no answer, nor is a reply without a
  // status.
  bool isRefusal() const { return status == "n" && !isLocal; }
  // The load failed without an answer the server speaks: no reply came, or one that is neither "y" nor
  // the server's own "n" (a transport failure, a 3xx to 5xx, a body that is no JSON object or carries
  // another status). It says nothing of what the server holds, so a screen says it as a failure and asks
  // again, never as none. The member check's "请先登录", which sends nothing, is not one.
  bool isFailureWithoutAnswer() const;
  // info when it is a text.
  std::optional<std::string> infoText() const;

  // The local reply for a transport failure; the error itself is not kept.
  static std::shared_ptr<APIObject> infoWithError(const base::http::Error& error);
  // A local failure reply with the given message ("请先登录" for the member check).
  static std::shared_ptr<APIObject> infoWithErrorMessage(std::string message);
  // The reply made from a decoded server reply: its "status", "info" and "products" members; other
  // members are ignored and a missing one leaves its property empty. A reply that is not a JSON object
  // has no status and the network failure text as info.
  static std::shared_ptr<APIObject> fromReply(const nlohmann::json& reply);
};

using APIObjectPtr = std::shared_ptr<APIObject>;

}  // namespace api
