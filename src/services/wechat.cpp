#include "services/wechat.h"

#include <charconv>
#include <utility>

#include "base/http/http.h"
#include "base/settings.h"
#include "services/installed.h"
#include "ui/application.h"

namespace services {
namespace {

int errCodeOf(const std::string& text) {
  int code = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  return ec == std::errc() && end == text.data() + text.size() ? code : WXErrCodeCommon;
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
  confirmer_->ask("微信支付", "", [provider = provider_, req = *pay, appId = appId_](bool confirmed) {
    auto action = confirmed ? PaymentProvider::Action::pay : PaymentProvider::Action::cancel;
    provider->wechat(req, action, [appId](std::optional<nlohmann::json> reply) {
      int errCode = WXErrCodeCommon;
      if (reply) {
        auto code = reply->find("errCode");
        if (code != reply->end() && code->is_number_integer())
          errCode = code->get<int>();
        else if (code != reply->end() && code->is_string())
          errCode = errCodeOf(code->get<std::string>());
      }
      // WeChat goes back to the application the way it does on a phone: by opening its return URL.
      ui::Application::shared().openedWithURL(appId + "://pay/?ret=" + std::to_string(errCode) + "&returnKey=");
    });
  });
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
