/*
 * Sends the member's choice for an Alipay or WeChat payment to the provider's route under the base
 * URL. The reply is reduced to a JSON object, or to nullopt, for the caller.
 */
#include "services/payment_provider.h"

#include <utility>

#include "base/settings.h"
#include "services/wechat.h"

namespace services {

PaymentProvider::PaymentProvider(std::shared_ptr<base::http::Transport> transport, std::string baseURL)
    : transport_(std::move(transport)), baseURL_(std::move(baseURL)) {
  if (baseURL_.empty() || baseURL_.back() != '/') baseURL_ += '/';
}

std::string PaymentProvider::baseURLFromSettings() {
  return base::Settings::shared().text("paymentProviderURL",
                                       "http://127.0.0.1:" + std::to_string(base::kSandboxDefaultPort) + "/pay/");
}

namespace {
const char* actionName(PaymentProvider::Action action) {
  // Only pay is sent as "pay"; the other action is sent as "cancel".
  return action == PaymentProvider::Action::pay ? "pay" : "cancel";
}
}  // namespace

void PaymentProvider::alipay(const std::string& orderString, Action action, Done done) const {
  post("alipay", {{"order", orderString}, {"action", actionName(action)}}, std::move(done));
}

void PaymentProvider::wechat(const PayReq& request, Action action, Done done) const {
  post("wechat",
       {{"appid", request.openID},
        {"partnerid", request.partnerId},
        {"prepayid", request.prepayId},
        {"noncestr", request.nonceStr},
        {"timestamp", std::to_string(request.timeStamp)},
        {"package", request.package},
        {"sign", request.sign},
        {"action", actionName(action)}},
       std::move(done));
}

void PaymentProvider::post(const std::string& path, base::Fields fields, Done done) const {
  base::http::Request request;
  request.url = baseURL_ + path;
  request.fields = std::move(fields);
  request.sendOnce = true;  // a payment lost on the way is the member's to retry, never the transport's
  transport_->start(std::move(request), [done = std::move(done)](base::http::Reply reply) {
    // Transport failures, HTTP errors and replies that are not JSON objects all reach done as
    // nullopt, so callers cannot tell them apart.
    if (reply.ok() && reply.json.is_object()) {
      done(std::move(reply.json));
    } else {
      done(std::nullopt);
    }
  });
}

}  // namespace services
