#include "services/wechat.h"

#include <utility>

#include "base/http/http.h"
#include "base/money.h"
#include "base/settings.h"
#include "services/installed.h"
#include "services/result_code.h"
#include "ui/application.h"

namespace services {
namespace {

// A code read loosely could pass for a success (0); one that is not exactly a code is a failure.
int errCodeOf(const nlohmann::json& value) { return resultCodeOf(value).value_or(WXErrCodeCommon); }

// The provider's "errCode"; no usable answer is a failure.
int errCodeOfReply(const std::optional<nlohmann::json>& reply) {
  if (!reply) return WXErrCodeCommon;
  auto code = reply->find("errCode");
  return code == reply->end() ? WXErrCodeCommon : errCodeOf(*code);
}

// What WeChat shows for the provider's answer: "支付成功" with the amount it took, or its refusal; with
// no answer bearing a code, that the result is not known.
PaymentOutcome outcomeOfReply(int errCode, const std::optional<nlohmann::json>& reply, const std::string& amount) {
  if (!reply || !reply->contains("errCode")) return unansweredOutcome();
  if (errCode == WXSuccess) return paidOutcome(reply, amount);
  PaymentOutcome outcome;
  auto it = reply->find("errStr");
  if (it != reply->end() && it->is_string()) outcome.text = it->get<std::string>();
  if (outcome.text.empty()) outcome.text = "支付失败";
  return outcome;
}

}  // namespace

namespace {
// Reads a return URL and hands its response to the delegate; false when it is not WeChat's.
bool deliverReturn(const std::string& url, const std::string& appId, WXApiDelegate* delegate) {
  auto resp = wechatResponseOfURL(url, appId);
  if (!resp) return false;
  if (delegate) delegate->onResp(*resp);
  return true;
}
}  // namespace

WXApi& WXApi::shared() { return Installed<WXApi, RecordingWXApi>::get(); }
void WXApi::setShared(std::shared_ptr<WXApi> api) { Installed<WXApi, RecordingWXApi>::set(std::move(api)); }

std::optional<std::string> wechatAppId() { return base::Settings::shared().text("wechatAppId"); }

std::unique_ptr<BaseResp> wechatResponseOfURL(const std::string& url, const std::string& appId) {
  if (appId.empty() || url.compare(0, appId.size() + 3, appId + "://") != 0) return nullptr;
  std::string rest = url.substr(appId.size() + 3);
  size_t q = rest.find('?');
  std::string kind = rest.substr(0, std::min(q, rest.find('/')));
  std::vector<std::pair<std::string, std::string>> query;
  if (q != std::string::npos) query = base::http::formDecode(rest.substr(q + 1));
  auto value = [&](const std::string& name) {
    for (const auto& [n, v] : query)
      if (n == name) return v;
    return std::string();
  };

  std::unique_ptr<BaseResp> resp;
  if (kind == "pay") {
    auto pay = std::make_unique<PayResp>();
    pay->returnKey = value("returnKey");
    resp = std::move(pay);
  } else if (kind == "oauth") {
    auto auth = std::make_unique<SendAuthResp>();
    auth->code = value("code");
    auth->state = value("state");
    resp = std::move(auth);
  } else if (kind == "message") {
    resp = std::make_unique<SendMessageToWXResp>();
  } else if (kind == "cardPackage") {
    resp = std::make_unique<AddCardToWXCardPackageResp>();
  } else {
    return nullptr;
  }
  resp->errCode = errCodeOf(value("ret"));
  return resp;
}

// ---------------------------------------------------------------- desktop

DesktopWXApi::DesktopWXApi(std::shared_ptr<PaymentProvider> provider, std::shared_ptr<PaymentConfirmer> confirmer)
    : provider_(std::move(provider)), confirmer_(std::move(confirmer)) {}

bool DesktopWXApi::registerApp(const std::string& appid, const std::string& appdesc) {
  (void)appdesc;
  appId_ = appid;
  return !appId_.empty();
}

bool DesktopWXApi::handleOpenURL(const std::string& url, WXApiDelegate* delegate) {
  return deliverReturn(url, appId_, delegate);
}

bool DesktopWXApi::sendReq(const BaseReq& req) {
  auto pay = dynamic_cast<const PayReq*>(&req);
  if (!pay || appId_.empty()) return false;
  // WeChat goes back to the application the way it does on a phone: by opening its return URL.
  auto back = [appId = appId_](int errCode) {
    ui::Application::shared().openedWithURL(appId + "://pay/?ret=" + std::to_string(errCode) + "&returnKey=");
  };
  // Like WeChat, the page shows what is paid before the member confirms.
  auto cents = base::plainAmountCents(pay->amount);
  std::string amount = base::centsText(cents);
  auto confirmed = [provider = provider_, confirmer = confirmer_, req = *pay, amount, back](bool confirmed) {
    if (!confirmed) {
      provider->wechat(req, PaymentProvider::Action::cancel,
                       [back](std::optional<nlohmann::json> reply) { back(errCodeOfReply(reply)); });
      return;
    }
    provider->wechat(req, PaymentProvider::Action::pay, [confirmer, amount, back](std::optional<nlohmann::json> reply) {
      int errCode = errCodeOfReply(reply);
      PaymentOutcome outcome = outcomeOfReply(errCode, reply, amount);
      // Another amount than the one confirmed is no success for the application.
      if (errCode == WXSuccess && !outcome.paid) errCode = WXErrCodeCommon;
      confirmer->tell(outcome, [back, errCode] { back(errCode); });
    });
  };
  confirmer_->ask("微信支付", amount, std::move(confirmed));
  return true;
}

// ---------------------------------------------------------------- recording fake

bool RecordingWXApi::registerApp(const std::string& appid, const std::string& appdesc) {
  appId_ = appid;
  appDescription_ = appdesc;
  return !appId_.empty();
}

bool RecordingWXApi::handleOpenURL(const std::string& url, WXApiDelegate* delegate) {
  urls_.push_back(url);
  return deliverReturn(url, appId_, delegate);
}

bool RecordingWXApi::sendReq(const BaseReq& req) {
  auto pay = dynamic_cast<const PayReq*>(&req);
  if (!pay || appId_.empty()) return false;
  payments_.push_back(*pay);
  return true;
}

// ---------------------------------------------------------------- response manager

WXApiManager& WXApiManager::sharedManager() {
  static WXApiManager manager;
  return manager;
}

void WXApiManager::onResp(BaseResp& resp) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (auto message = dynamic_cast<SendMessageToWXResp*>(&resp)) {
    delegate->managerDidRecvMessageResponse(*message);
  } else if (auto auth = dynamic_cast<SendAuthResp*>(&resp)) {
    delegate->managerDidRecvAuthResponse(*auth);
  } else if (auto card = dynamic_cast<AddCardToWXCardPackageResp*>(&resp)) {
    delegate->managerDidRecvAddCardResponse(*card);
  }
}

}  // namespace services
