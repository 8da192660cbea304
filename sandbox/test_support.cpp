/*
 * Lets tests drive the sandbox server over loopback HTTP. SandboxProcess forks and execs the
 * sandbox binary with its standard output on a pipe. A reader thread collects that console into a
 * buffer guarded by a lock. The constructor waits on that buffer for the listening line to learn
 * the port, then reads the signing key from the data folder. SandboxClient makes each call one
 * request on a new httplib client and wraps the answer in an HttpReply; post signs its fields
 * first. The rest builds form bodies and signed payment strings and checks replies across many
 * field values.
 */
#include "test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <httplib.h>

#include "api/signing.h"
#include "base/crypto/crypto.h"
#include "base/wait_scale.h"

namespace sandbox::testing {

namespace {

// A failed request (no connection, timeout) gives status 0 and an empty body. A body that is not
// JSON leaves json discarded instead of throwing, since parse runs without exceptions.
HttpReply toReply(const httplib::Result& res) {
  HttpReply r;
  if (!res) return r;
  r.status = res->status;
  r.contentType = res->get_header_value("Content-Type");
  r.body = res->body;
  r.json = nlohmann::json::parse(r.body, nullptr, false);
  return r;
}

// Each call makes its own client, so no connection carries over from one request to the next; the
// timeouts grow with base::scaledWait.
std::unique_ptr<httplib::Client> client(int port) {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
  // Bounds against a hang only; a loaded machine may be slow (base::testWaitScale()).
  auto seconds = [](double s) { return std::chrono::milliseconds(int64_t(base::scaledWait(s) * 1000)); };
  c->set_read_timeout(seconds(60));
  c->set_write_timeout(seconds(60));
  c->set_connection_timeout(seconds(10));
  return c;
}

}  // namespace

// Keys and values are escaped byte by byte, so UTF-8 text gives one %XX per byte: a space gives
// %20 and the byte 0xE4 gives %E4. A value with no form text becomes empty, and pairs come in the
// Fields iteration order, joined by '&'.
std::string formEncode(const base::Fields& fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (!out.empty()) out += '&';
    auto enc = [&](const std::string& s) {
      for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
          out += static_cast<char>(c);
        } else {
          out += '%';
          // High nibble, then low nibble: 0x2F writes '2' then 'F'.
          out += hex[c >> 4];
          out += hex[c & 15];
        }
      }
    };
    enc(it.key());
    out += '=';
    enc(base::formText(it.value()).value_or(""));
  }
  return out;
}

base::Fields signedRequest(base::Fields fields, const std::string& key) {
  // appid is set before signing so the signature covers it; an appid the caller gave is kept.
  if (!fields.contains("appid")) fields["appid"] = "fajnj";
  api::addSign(fields, key);
  return fields;
}

// Shared by the reader thread and the callers, each access under mutex. changed is notified on
// every chunk and when the pipe ends; the constructor and waitForOutput sleep on it.
struct SandboxProcess::Console {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::string text;
  std::ofstream copy;
  bool open = true;  // until the program's end closes it
  std::thread reader;
};

SandboxProcess::SandboxProcess(std::vector<std::string> extraArgs, std::filesystem::path dataDir)
    : console_(std::make_unique<Console>()) {
  // An empty path asks for a new temporary folder, which this object owns and removes when
  // destroyed; a given folder is left in place.
  if (dataDir.empty()) {
    char tmpl[] = "/tmp/quill-sandbox-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    dataDir_ = made;
    ownDir_ = true;
  } else {
    dataDir_ = dataDir;
  }

  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the executed program. The dup2 copy on fd 1 lacks the
  // flag, so only the write end, as standard output, survives exec.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {QUILLMAX_SANDBOX_BINARY, "--port", "0", "--data", dataDir_.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // A test that dies takes its sandbox with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl. If it died before, the child
    // has a new parent and exits instead of running unwatched.
    if (getppid() != parent) _exit(127);
    dup2(fds[1], 1);
    execv(argv[0], argv.data());
    // Reached only when execv fails; the constructor then sees the pipe close without a listening
    // line and throws.
    _exit(127);
  }
  // The parent must drop its write end, or the reader would never see end of file when the program
  // exits, and stop() would block joining it.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  console_->reader = std::thread([this, fd = fds[0]] { readOutput(fd); });

  const std::string marker = "listening on http://127.0.0.1:";
  {
    std::unique_lock lock(console_->mutex);
    // Wakes once the marker and a newline after it have arrived, so the whole port number is
    // there, or once the program has ended. Otherwise it gives up after the scaled 60 seconds.
    console_->changed.wait_for(lock, std::chrono::duration<double>(base::scaledWait(60)), [&] {
      size_t at = console_->text.find(marker);
      return !console_->open || (at != std::string::npos && console_->text.find('\n', at) != std::string::npos);
    });
    size_t at = console_->text.find(marker);
    if (at != std::string::npos) port_ = std::atoi(console_->text.c_str() + at + marker.size());
  }
  // port_ stays 0 after a timeout or an early exit. The output is taken before the kill, so the
  // error shows what the program printed.
  if (port_ <= 0) {
    std::string seen = output();
    stop(SIGKILL);
    throw std::runtime_error("the sandbox did not start; its output: " + seen);
  }
  // A missing or unreadable file parses as discarded and leaves key_ empty.
  auto settings = nlohmann::json::parse(std::ifstream(dataDir_ / "client-settings.json"), nullptr, false);
  if (settings.is_object() && settings.contains("signingKey")) key_ = settings["signingKey"];
}

// Reads the console until the program ends.
void SandboxProcess::readOutput(int fd) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A read cut by a signal is retried; end of file (0) or any other error ends the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(console_->mutex);
    console_->text.append(buf, size_t(n));
    // Written under the same lock as the text, so a copy begun by copyOutputTo goes on exactly
    // where its first dump stopped, with no chunk lost or doubled.
    if (console_->copy.is_open()) console_->copy.write(buf, n).flush();
    console_->changed.notify_all();
  }
  close(fd);
  std::lock_guard lock(console_->mutex);
  console_->open = false;
  console_->changed.notify_all();
}

std::string SandboxProcess::output() const {
  std::lock_guard lock(console_->mutex);
  return console_->text;
}

bool SandboxProcess::waitForOutput(const std::string& text, double seconds) const {
  std::unique_lock lock(console_->mutex);
  // False when the scaled time runs out; the program ending does not cut the wait short.
  return console_->changed.wait_for(lock, std::chrono::duration<double>(base::scaledWait(seconds)), [&] {
    return console_->text.find(text) != std::string::npos;
  });
}

void SandboxProcess::copyOutputTo(const std::filesystem::path& file) {
  std::lock_guard lock(console_->mutex);
  // Append mode keeps what the file held. The text so far goes in first, then readOutput adds each
  // new chunk.
  console_->copy.open(file, std::ios::binary | std::ios::app);
  console_->copy << console_->text << std::flush;
}

SandboxProcess::~SandboxProcess() {
  stop(SIGTERM);
  if (ownDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

int SandboxProcess::stop(int signal) {
  // pid_ is reset below, so a later call, such as the destructor's after an explicit stop, does
  // nothing and returns -1.
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // The program has ended, so its console has too: the reader sees the end and stops.
  if (console_->reader.joinable()) console_->reader.join();
  // A program ended by a signal reports -1, the same as a call with nothing to stop.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

HttpReply SandboxClient::post(const std::string& path, base::Fields fields) const {
  // Signed with the key read at start-up.
  return postUnsigned(path, signedRequest(std::move(fields), key_));
}

HttpReply SandboxClient::postUnsigned(const std::string& path, const base::Fields& fields) const {
  return postRaw(path, formEncode(fields), "application/x-www-form-urlencoded");
}

HttpReply SandboxClient::postRaw(const std::string& path, const std::string& body, const std::string& contentType,
                                 const std::multimap<std::string, std::string>& headers) const {
  httplib::Headers h(headers.begin(), headers.end());
  return toReply(client(port_)->Post(path.c_str(), h, body, contentType.c_str()));
}

HttpReply SandboxClient::postMultipart(const std::string& path, const base::Fields& fields,
                                        const std::string& fileField, const std::string& fileName,
                                        const std::string& fileBytes) const {
  httplib::MultipartFormDataItems items;
  for (auto it = fields.begin(); it != fields.end(); ++it)
    items.push_back({it.key(), base::formText(it.value()).value_or(""), "", ""});
  // The file part is added only when a field name is given, and its type is always image/jpg.
  if (!fileField.empty()) items.push_back({fileField, fileBytes, fileName, "image/jpg"});
  return toReply(client(port_)->Post(path.c_str(), items));
}

HttpReply SandboxClient::get(const std::string& path, const std::multimap<std::string, std::string>& headers) const {
  httplib::Headers h(headers.begin(), headers.end());
  return toReply(client(port_)->Get(path.c_str(), h));
}

HttpReply SandboxClient::del(const std::string& path) const { return toReply(client(port_)->Delete(path.c_str())); }

nlohmann::json SandboxClient::clientSettings() const {
  return nlohmann::json::parse(std::ifstream(dataDir_ / "client-settings.json"), nullptr, false);
}

nlohmann::json SandboxClient::requestLog() const { return get("/__sandbox/log").json; }

void SandboxClient::setFault(const nlohmann::json& fault) const {
  auto r = postRaw("/__sandbox/faults", fault.dump(), "application/json");
  // In a void function ASSERT_EQ fails the calling test and returns. clearFaults, by contrast,
  // ignores its reply.
  ASSERT_EQ(r.status, 200) << r.body;
}

void SandboxClient::clearFaults() const { del("/__sandbox/faults"); }

bool SandboxClient::releaseHeld(const std::string& path, int count) const {
  // The deadline is fixed once. With count 2, a poll releasing 1 and a later one releasing 1
  // return true; polls releasing 0 until the deadline return false.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(base::scaledWait(30));
  int released = 0;
  for (;;) {
    auto r = postRaw(path.empty() ? "/__sandbox/release" : "/__sandbox/release?path=" + path, "", "application/json");
    // A reply without a released count adds nothing, and polling goes on every 20 ms.
    if (r.status == 200 && r.json.contains("released")) released += r.json["released"].get<int>();
    if (released >= count) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void expectClearRepliesWithEachFieldAs(const SandboxClient& sb, const std::vector<RouteFields>& routes,
                                       const std::vector<std::string>& values) {
  for (const auto& route : routes) {
    for (auto it = route.fields.begin(); it != route.fields.end(); ++it) {
      for (const auto& value : values) {
        // Each request starts from a new copy of the route's fields, so only the one field differs
        // from the valid request. An ASSERT failure returns from this function and ends the whole
        // sweep at the first bad reply.
        base::Fields f = route.fields;
        f[it.key()] = value;
        auto r = sb.post(route.path, f);
        SCOPED_TRACE(route.path + " " + it.key() + "=" + value + " -> " + r.body.substr(0, 200));
        ASSERT_EQ(r.status, 200);
        ASSERT_FALSE(r.json.is_discarded());
        if (r.json.is_object() && r.json.contains("status")) {
          EXPECT_TRUE(r.statusText() == "y" || r.statusText() == "n");
          if (r.statusText() == "n") {
            EXPECT_FALSE(r.info().empty());
          }
        }
      }
    }
  }
}

std::string alipayOrderText(const nlohmann::json& settings, const nlohmann::json& alipay) {
  // The order is fixed: the two merchant pairs from settings (empty when missing), then whichever
  // of the five reply keys are present, in this order, then the four fixed pairs.
  std::vector<std::pair<std::string, std::string>> pairs = {
      {"partner", settings.value("alipayPartner", "")}, {"seller_id", settings.value("alipaySeller", "")}};
  for (const char* key : {"out_trade_no", "subject", "body", "total_fee", "notify_url"})
    if (alipay.contains(key)) pairs.emplace_back(key, base::formText(alipay[key]).value_or(""));
  pairs.insert(pairs.end(), {{"service", "mobile.securitypay.pay"},
                             {"payment_type", "1"},
                             {"_input_charset", "utf-8"},
                             {"it_b_pay", "30m"}});
  std::string text;
  // Every value is quoted: pairs {partner, P} and {seller_id, S} give partner="P"&seller_id="S".
  for (const auto& [key, value] : pairs) text += (text.empty() ? "" : "&") + key + "=\"" + value + "\"";
  return text;
}

std::string signAlipayOrder(const std::string& orderText, const std::string& privateKeyPem) {
  auto signature = base::crypto::rsaSha1Sign(privateKeyPem, orderText);
  if (!signature) throw std::runtime_error("the private key cannot sign");
  std::string escaped;
  // Base64's '+', '/' and '=' are in the set and become %2B, %2F and %3D; letters and digits pass
  // unchanged.
  for (char c : base::crypto::base64Encode(*signature)) {
    if (std::string_view("!*'();:@&=+$,/?%#[]").find(c) != std::string_view::npos) {
      char buf[4];
      // Four bytes hold the three characters of %XX and the terminator.
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      escaped += buf;
    } else {
      escaped += c;
    }
  }
  return orderText + "&sign=\"" + escaped + "\"&sign_type=\"RSA\"";
}

std::string alipayOrderString(const nlohmann::json& settings, const nlohmann::json& alipay,
                              const std::string& privateKeyPem) {
  return signAlipayOrder(alipayOrderText(settings, alipay), privateKeyPem);
}

base::Fields wechatPayFields(const nlohmann::json& weixin) {
  base::Fields f = base::Fields::object();
  // Missing keys become empty strings. The timestamp is cut to its whole part: 1700000000.7 gives
  // "1700000000".
  for (const char* key : {"appid", "partnerid", "prepayid", "noncestr", "package", "sign"})
    f[key] = weixin.value(key, "");
  // The pay request carries the time stamp as a whole number.
  f["timestamp"] = std::to_string(static_cast<uint32_t>(weixin.value("timestamp", 0.0)));
  return f;
}

SandboxProcess& sharedSandbox() {
  // Built on the first call with default arguments (a new folder, no extra arguments). At process
  // exit its destructor stops it with SIGTERM and removes the folder.
  static SandboxProcess process;
  return process;
}

}  // namespace sandbox::testing
