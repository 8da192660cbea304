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
  // Made here for a transport failure: the server never answered.
  bool transportFailed = false;

  bool isSuccess() const { return status == "y"; }
  // An answer of "n", by the server or the local member check; a transport failure is no answer, nor
  // is a reply without a status.
  bool isRefusal() const { return status == "n" && !transportFailed; }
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
