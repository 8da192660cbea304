#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/payment_confirmer.h"
#include "services/payment_provider.h"

namespace services {

// The WeChat SDK as the program uses it: register the application, send a pay request, and read the
// responses that come back by return URL. Main thread only.

enum WXErrCode {
  WXSuccess = 0,
  WXErrCodeCommon = -1,
  WXErrCodeUserCancel = -2,
  WXErrCodeSentFail = -3,
  WXErrCodeAuthDeny = -4,
  WXErrCodeUnsupport = -5,
};

struct BaseReq {
  virtual ~BaseReq() = default;
  int type = 0;
  std::string openID;
};

// A payment; every field but `amount` comes from the server's payment reply.
struct PayReq final : BaseReq {
  std::string partnerId, prepayId, nonceStr;
  uint32_t timeStamp = 0;
  std::string package, sign;
  // The amount of the order it pays, in yuan ("55.90"), as the application shows it. Never sent: the
  // desktop's WeChat pages show it (a phone's WeChat shows what its server holds for the prepay) and
  // hold the provider's answer to it.
  std::string amount;
};

struct BaseResp {
  virtual ~BaseResp() = default;
  int errCode = WXSuccess;
  std::string errStr;
  int type = 0;
};
struct SendMessageToWXResp final : BaseResp {
  std::string lang, country;
};
struct SendAuthResp final : BaseResp {
  std::string code, state, lang, country;
};
struct AddCardToWXCardPackageResp final : BaseResp {
  nlohmann::json cardAry = nlohmann::json::array();
};
struct PayResp final : BaseResp {
  std::string returnKey;
};

class WXApiDelegate {
 public:
  virtual ~WXApiDelegate() = default;
  virtual void onReq(BaseReq& req) { (void)req; }
  virtual void onResp(BaseResp& resp) { (void)resp; }
};

class WXApi {
 public:
  virtual ~WXApi() = default;

  // The installed SDK (the recording fake until the program installs the desktop one).
  static WXApi& shared();
  static void setShared(std::shared_ptr<WXApi> api);

  // The application id (the setting "wechatAppId") and a description; false for an empty id.
  virtual bool registerApp(const std::string& appid, const std::string& appdesc) = 0;
  // A URL the application was opened with: when it is a WeChat return to the registered id, its
  // response goes to `delegate` (if any) and the answer is true; any other URL gives false.
  virtual bool handleOpenURL(const std::string& url, WXApiDelegate* delegate) = 0;
  // Sends a request to WeChat; false when it could not be sent (not registered, or not a pay request).
  virtual bool sendReq(const BaseReq& req) = 0;
};

// The setting "wechatAppId"; nullopt when it is not set.
std::optional<std::string> wechatAppId();

// The response a WeChat return URL "<appid>://<kind>/?ret=<errCode>&…" carries, for the kinds
// "pay" (returnKey), "oauth" (code, state), "message" and "cardPackage"; nullptr for any other URL.
std::unique_ptr<BaseResp> wechatResponseOfURL(const std::string& url, const std::string& appId);

// The desktop stand-in plays the WeChat app: the member confirms or cancels a pay request, shown with
// its amount, with the confirmer, and the provider is told. A confirmed payment shows the provider's
// answer ("支付成功" and the amount, or its refusal) until the member taps "完成"; an amount other than
// the request's is no success ("支付金额异常", returned as WXErrCodeCommon). WeChat's return to the application then
// comes back as the return URL "<appid>://pay/?ret=<errCode>&returnKey=", opened on the application
// like a real return (so the application delegate hands it to handleOpenURL); a cancel returns at once.
class DesktopWXApi final : public WXApi {
 public:
  DesktopWXApi(std::shared_ptr<PaymentProvider> provider, std::shared_ptr<PaymentConfirmer> confirmer);

  bool registerApp(const std::string& appid, const std::string& appdesc) override;
  bool handleOpenURL(const std::string& url, WXApiDelegate* delegate) override;
  bool sendReq(const BaseReq& req) override;

 private:
  std::shared_ptr<PaymentProvider> provider_;
  std::shared_ptr<PaymentConfirmer> confirmer_;
  std::string appId_;
};

// For tests: records registrations, opened URLs (read like the desktop's) and sent pay requests.
class RecordingWXApi final : public WXApi {
 public:
  bool registerApp(const std::string& appid, const std::string& appdesc) override;
  bool handleOpenURL(const std::string& url, WXApiDelegate* delegate) override;
  bool sendReq(const BaseReq& req) override;

  const std::string& appId() const { return appId_; }
  const std::string& appDescription() const { return appDescription_; }
  const std::vector<std::string>& openedURLs() const { return urls_; }
  const std::vector<PayReq>& sentPayments() const { return payments_; }

 private:
  std::string appId_, appDescription_;
  std::vector<std::string> urls_;
  std::vector<PayReq> payments_;
};

class WXApiManagerDelegate {
 public:
  virtual ~WXApiManagerDelegate() = default;
  virtual void managerDidRecvMessageResponse(SendMessageToWXResp& response) { (void)response; }
  virtual void managerDidRecvAuthResponse(SendAuthResp& response) { (void)response; }
  virtual void managerDidRecvAddCardResponse(AddCardToWXCardPackageResp& response) { (void)response; }
};

// The response handler the application gives handleOpenURL: it passes message, authorisation and
// add-card responses to its delegate, if one is set, and nothing else. A pay response stops here, so
// no WeChat Pay result that arrives by URL reaches a screen.
class WXApiManager final : public WXApiDelegate {
 public:
  static WXApiManager& sharedManager();

  void setDelegate(std::weak_ptr<WXApiManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  void onResp(BaseResp& resp) override;

 private:
  std::weak_ptr<WXApiManagerDelegate> delegate_;
};

}  // namespace services
