#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/fields.h"
#include "base/http/http.h"

namespace services {

struct PayReq;

// The payment provider behind the two payment SDKs' desktop stand-ins: the sandbox's provider routes.
// Every route name and field name of the provider lives here.
class PaymentProvider {
 public:
  // What the member chose in the payment app.
  enum class Action { pay, cancel };
  // The provider's JSON object, or nullopt when no usable answer came (transport failure, HTTP error,
  // not an object).
  using Done = std::function<void(std::optional<nlohmann::json> reply)>;

  // `baseURL` gets a trailing "/" when it lacks one.
  PaymentProvider(std::shared_ptr<base::http::Transport> transport, std::string baseURL);

  // The setting "paymentProviderURL" (the provider's routes live under it); the sandbox's provider on
  // its default port when it is not set.
  static std::string baseURLFromSettings();

  // POST "alipay": the signed order string ("order") and what the member chose ("action"). Answers
  // {"resultStatus", "memo"}.
  void alipay(const std::string& orderString, Action action, Done done) const;
  // POST "wechat": the pay request's fields, under the names the server's payment reply gave them, and
  // the member's choice ("action"). Answers {"errCode", "errStr"}.
  void wechat(const PayReq& request, Action action, Done done) const;

  const std::string& baseURL() const { return baseURL_; }

 private:
  void post(const std::string& path, base::Fields fields, Done done) const;

  std::shared_ptr<base::http::Transport> transport_;
  std::string baseURL_;
};

}  // namespace services
