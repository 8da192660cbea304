#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/fields.h"

namespace sandbox::testing {

// Form encoding as a browser writes it: every byte but the unreserved ones percent-escaped.
std::string formEncode(const base::Fields& fields);

// The client's request: "appid" added, then signed over every field (api::signatureFor).
base::Fields signedRequest(base::Fields fields, const std::string& key);

struct HttpReply {
  int status = 0;  // 0: no reply at all
  std::string contentType;
  std::string body;
  nlohmann::json json;  // discarded when the body is not JSON

  std::string statusText() const {
    return json.is_object() && json.contains("status") ? json["status"].get<std::string>() : "";
  }
  std::string info() const {
    return json.is_object() && json.contains("info") && json["info"].is_string() ? json["info"].get<std::string>() : "";
  }
};

// Requests to a running sandbox on loopback.
class SandboxClient {
 public:
  virtual ~SandboxClient() = default;

  int port() const { return port_; }
  const std::string& signingKey() const { return key_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // A signed form POST (fields without "appid" get it).
  HttpReply post(const std::string& path, base::Fields fields = base::Fields::object()) const;
  // A form POST of exactly these fields, unsigned.
  HttpReply postUnsigned(const std::string& path, const base::Fields& fields) const;
  HttpReply postRaw(const std::string& path, const std::string& body, const std::string& contentType,
                    const std::multimap<std::string, std::string>& headers = {}) const;
  HttpReply postMultipart(const std::string& path, const base::Fields& fields, const std::string& fileField,
                          const std::string& fileName, const std::string& fileBytes) const;
  HttpReply get(const std::string& path, const std::multimap<std::string, std::string>& headers = {}) const;
  HttpReply del(const std::string& path) const;

  // client-settings.json as the sandbox wrote it.
  nlohmann::json clientSettings() const;

  // The control routes.
  nlohmann::json requestLog() const;
  void setFault(const nlohmann::json& fault) const;
  void clearFaults() const;
  // Lets the replies held by faults (their delayMs) go, of one path ("/app/...") or of every path,
  // waiting (bounded) until `count` of them have been held and let go, since a request sent may not have
  // reached its hold yet; false when fewer came.
  bool releaseHeld(const std::string& path = "", int count = 1) const;

 protected:
  int port_ = 0;
  std::string key_;
  std::filesystem::path dataDir_;
};

// The sandbox program, started for a test on a free loopback port with a data folder of its own.
class SandboxProcess : public SandboxClient {
 public:
  // Starts it and waits for its "listening on" line; fails the test when it does not come.
  explicit SandboxProcess(std::vector<std::string> extraArgs = {}, std::filesystem::path dataDir = {});
  ~SandboxProcess() override;
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  // What it printed on its console (standard output) so far: it is read as it comes, all along.
  std::string output() const;
  // Waits up to `seconds` for `text` to be printed.
  bool waitForOutput(const std::string& text, double seconds = 10) const;
  // Also appends the console, from its start and as it comes, to `file`.
  void copyOutputTo(const std::filesystem::path& file);
  pid_t pid() const { return pid_; }

  // Sends a signal and waits; the exit status (as from waitpid's WEXITSTATUS, -1 when killed).
  int stop(int signal = 15);

 private:
  void readOutput(int fd);

  pid_t pid_ = -1;
  bool ownDir_ = false;
  struct Console;
  std::unique_ptr<Console> console_;
};

// A route and a valid request of it.
struct RouteFields {
  std::string path;
  base::Fields fields;
};
// Sends each route once for every field and value, with that one field replaced by the value, and
// expects a clear reply every time: HTTP 200 with JSON, and where the reply has a status, "y", or
// "n" with an info.
void expectClearRepliesWithEachFieldAs(const SandboxClient& sb, const std::vector<RouteFields>& routes,
                                       const std::vector<std::string>& values);

// The signed Alipay order string as the client's payment screen builds it from an order reply's
// "alipay" member: the merchant's pairs from the settings, the reply's pairs, the fixed pairs, then
// the RSA-SHA1 signature under the client's private key (Base64, percent-escaped) and sign_type.
std::string alipayOrderString(const nlohmann::json& settings, const nlohmann::json& alipay,
                              const std::string& privateKeyPem);
// The order text before "&sign=" of such a string.
std::string alipayOrderText(const nlohmann::json& settings, const nlohmann::json& alipay);
// Signs an order text as the client does: RSA-SHA1, Base64, percent-escaped, with sign_type.
std::string signAlipayOrder(const std::string& orderText, const std::string& privateKeyPem);
// The WeChat pay request's fields, as the payment step posts them to "/pay/wechat".
base::Fields wechatPayFields(const nlohmann::json& weixin);

// One sandbox shared by the tests of a test binary's process (ctest runs every test in a process of
// its own, so this is still a fresh sandbox per test there).
SandboxProcess& sharedSandbox();

}  // namespace sandbox::testing
