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

// The sandbox program, started for a test on a free loopback port with a data folder of its own.
class SandboxProcess {
 public:
  // Starts it and waits for its "listening on" line; fails the test when it does not come.
  explicit SandboxProcess(std::vector<std::string> extraArgs = {}, std::filesystem::path dataDir = {});
  ~SandboxProcess();
  SandboxProcess(const SandboxProcess&) = delete;
  SandboxProcess& operator=(const SandboxProcess&) = delete;

  int port() const { return port_; }
  const std::string& signingKey() const { return key_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::string output() const { return output_; }

  // Sends a signal and waits; the exit status (as from waitpid's WEXITSTATUS, -1 when killed).
  int stop(int signal = 15);

  // A signed form POST (fields without "appid" get it).
  HttpReply post(const std::string& path, base::Fields fields = base::Fields::object()) const;
  // A form POST of exactly these fields, unsigned.
  HttpReply postUnsigned(const std::string& path, const base::Fields& fields) const;
  HttpReply postRaw(const std::string& path, const std::string& body, const std::string& contentType) const;
  HttpReply postMultipart(const std::string& path, const base::Fields& fields, const std::string& fileField,
                          const std::string& fileName, const std::string& fileBytes) const;
  HttpReply get(const std::string& path) const;
  HttpReply del(const std::string& path) const;

  // The control routes.
  nlohmann::json requestLog() const;
  void setFault(const nlohmann::json& fault) const;
  void clearFaults() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string key_;
  std::filesystem::path dataDir_;
  bool ownDir_ = false;
  std::string output_;
};

// One sandbox shared by the tests of a test binary's process (ctest runs every test in a process of
// its own, so this is still a fresh sandbox per test there).
SandboxProcess& sharedSandbox();

}  // namespace sandbox::testing
