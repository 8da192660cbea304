#include "sandbox.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>

#include "base/crypto/crypto.h"
#include "connections.h"
#include "context.h"
#include "control.h"
#include "form.h"
#include "images.h"
#include "passwords.h"
#include "payment.h"
#include "router.h"
#include "store.h"

namespace sandbox {

namespace {

constexpr size_t kControlBodyLimit = 64 * 1024;
constexpr size_t kPayloadLimit = 32 * 1024 * 1024;

// The console's default: standard output, a whole line at once and flushed, so a terminal or a pipe
// shows each line as it is printed.
void printLine(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool isUpperHex32(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string collapseSlashes(const std::string& path) {
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}

bool isLoopbackPeer(const std::string& addr) {
  return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

void send(httplib::Response& res, const Reply& reply) {
  res.status = reply.httpStatus;
  // An injected empty answer stays empty: the error handler fills only httplib's own.
  if (reply.body.empty()) res.set_header("X-Sandbox-Empty", "1");
  if (!reply.cutAt) return res.set_content(reply.body, reply.contentType.c_str());
  // The head promises the whole body; the part sent ends with the connection.
  res.set_content_provider(reply.body.size(), reply.contentType,
                           [part = reply.body.substr(0, *reply.cutAt)](size_t offset, size_t, httplib::DataSink& sink) {
                             if (offset == 0 && !part.empty()) sink.write(part.data(), part.size());
                             return false;
                           });
}

std::string contentTypeOf(const std::string& name) {
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return "image/png";
  return "image/jpeg";
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options o;
  bool haveData = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--host") {
      if (!value(o.host)) return r;
    } else if (a == "--port") {
      if (!value(v)) return r;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.port);
      if (ec != std::errc() || end != v.data() + v.size() || o.port < 0 || o.port > 65535) {
        r.error = "--port must be a number from 0 to 65535";
        return r;
      }
    } else if (a == "--data") {
      if (!value(v)) return r;
      o.dataDir = v;
      haveData = true;
    } else if (a == "--sms-ttl") {
      if (!value(v)) return r;
      char* end = nullptr;
      o.smsTtlSeconds = std::strtod(v.c_str(), &end);
      if (end != v.c_str() + v.size() || v.empty() || !(o.smsTtlSeconds > 0) || o.smsTtlSeconds > 86400) {
        r.error = "--sms-ttl must be a number of seconds above 0 and at most 86400";
        return r;
      }
    } else if (a == "--reset") {
      o.reset = true;
    } else if (a == "--allow-remote") {
      o.allowRemote = true;
    } else {
      r.error = "unknown argument: " + a;
      return r;
    }
  }
  if (!haveData) {
    r.error = "--data DIR is required";
    return r;
  }
  if (!o.allowRemote && !isLoopbackHost(o.host)) {
    r.error = "refusing to listen on " + o.host + ": the sandbox serves loopback only unless --allow-remote is given";
    return r;
  }
  r.options = o;
  return r;
}

std::string usage() {
  return "usage: quillmax-sandbox [--host 127.0.0.1] [--port N] --data DIR [--reset] [--sms-ttl SECONDS] "
         "[--allow-remote]\n";
}

bool isLoopbackHost(const std::string& host) {
  // By the addresses the name stands for, not by its text ("127.example.com" is anybody's name).
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  bool any = false, allLoopback = true;
  for (addrinfo* a = found; a; a = a->ai_next) {
    any = true;
    if (a->ai_family == AF_INET) {
      uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
      allLoopback &= (ip >> 24) == 127;
    } else if (a->ai_family == AF_INET6) {
      const in6_addr& ip = reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr;
      allLoopback &= IN6_IS_ADDR_LOOPBACK(&ip) || (IN6_IS_ADDR_V4MAPPED(&ip) && ip.s6_addr[12] == 127);
    } else {
      allLoopback = false;
    }
  }
  ::freeaddrinfo(found);
  return any && allLoopback;
}

struct App::Impl {
  Options options;
  std::shared_ptr<const base::Clock> clock;
  std::string signingKey;
  Merchant merchant;
  std::unique_ptr<Db> db;
  RequestLog log;
  FaultTable faults;
  PictureCache pictures;
  LoginThrottle logins;
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Router> router;
  std::unique_ptr<ControlRoutes> control;
  GuardedServer server;
  int port = 0;
  std::mutex resetMutex;
  // The server ignores a stop that comes before it listens; these let stop() come at any time.
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> runStarted{false};
  std::atomic<bool> runEnded{false};

  Impl(Options o, std::shared_ptr<const base::Clock> c)
      : options(std::move(o)), clock(std::move(c)), server(ConnectionLimits{.headSeconds = options.headSeconds}) {
    namespace fs = std::filesystem;
    fs::create_directories(options.dataDir);
    fs::permissions(options.dataDir, fs::perms::owner_all, fs::perm_options::replace);
    signingKey = loadOrMakeSigningKey();
    merchant = Merchant::loadOrCreate(options.dataDir / "keys");
    db = std::make_unique<Db>(options.dataDir / "sandbox.sqlite3");
    ctx = std::make_unique<Context>(Context{*db, *clock, options.dataDir, options.smsTtlSeconds, &merchant, {}, &logins,
                                            options.console ? options.console : printLine});
    if (options.reset || !isSeeded(*db)) rebuild();
    router = std::make_unique<Router>(log, faults, [this] { return signingKey; });
    addMemberRoutes(*router, *ctx);
    addCatalogueRoutes(*router, *ctx);
    addMerchantRoutes(*router, *ctx);
    addFoodRoutes(*router, *ctx);
    addCartRoutes(*router, *ctx);
    addOrderRoutes(*router, *ctx);
    addBookingRoutes(*router, *ctx);
    addFuelCardRoutes(*router, *ctx);
    addPaymentRoutes(*router, *ctx);
    control = std::make_unique<ControlRoutes>(
        log, faults, [this] { reset(); }, [this](const std::string& body) { return markPaidByControl(*ctx, body); },
        [this] { return ordersForControl(*ctx); }, [this](const std::string& body) { return repriceByControl(*ctx, body); });
    wireServer();
  }

  std::string loadOrMakeSigningKey() {
    auto dir = options.dataDir / "keys";
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    auto file = dir / "signing-key";
    std::ifstream in(file);
    std::string key;
    if (in && std::getline(in, key) && isUpperHex32(key)) return key;
    key = base::crypto::randomHexUpper(32);
    writePrivateFile(file, key + "\n");
    return key;
  }

  // The uploaded files belong to the data; a rebuild removes them with it.
  void rebuild() {
    std::filesystem::remove_all(ctx->avatarDir());
    std::filesystem::remove_all(ctx->uploadDir());
    rebuildDemoData(*db);
  }

  void reset() {
    std::lock_guard lock(resetMutex);
    rebuild();
    log.clear();
    faults.clearAll();
    faults.release();
    logins.clear();
  }

  std::string urlHost() const {
    const std::string& h = options.host;
    if (h == "0.0.0.0" || h == "::" || h.empty()) return "127.0.0.1";
    if (h.find(':') != std::string::npos) return "[" + h + "]";
    return h;
  }

  std::string baseUrl() const { return "http://" + urlHost() + ":" + std::to_string(port) + "/"; }

  void writeClientSettings() {
    nlohmann::json s = {{"apiBaseURL", baseUrl() + "app/"},
                        {"foodBaseURL", baseUrl()},
                        {"imageRoot", baseUrl()},
                        {"signingKey", signingKey},
                        {"paymentProviderURL", baseUrl() + "pay/"},
                        {"alipayPartner", merchant.alipayPartner},
                        {"alipaySeller", merchant.alipaySeller},
                        {"alipayPrivateKeyPath", std::filesystem::absolute(merchant.alipayPrivateKeyFile).string()},
                        {"wechatAppId", merchant.wechatAppId},
                        {"pushAppKey", merchant.pushAppKey}};
    writePrivateFile(options.dataDir / "client-settings.json", s.dump(2) + "\n");
  }

  void wireServer() {
    server.set_payload_max_length(kPayloadLimit);
    server.set_keep_alive_max_count(100);
    // Replies are written in pieces (headers, then body); without this, Nagle's algorithm holds the
    // body back until the client's delayed acknowledgement, some 40 ms a request.
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (req.method != "GET" && req.method != "HEAD" && req.method != "POST" && req.method != "DELETE") {
        send(res, Reply::refusal("不支持的请求方法：" + req.method, 405));
        return httplib::Server::HandlerResponse::Handled;
      }
      // The library cuts the reply into every range asked for, each a copy: a few hundred ranges of a
      // picture made a reply hundreds of times its size. A picture is served whole or with one range;
      // nothing else is served in ranges. The request is the server's own object, held non-const.
      if (req.ranges.size() > 1 || (!req.ranges.empty() && req.method != "GET"))
        const_cast<httplib::Request&>(req).ranges.clear();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Replies the library makes itself (a request line it cannot read, a header too long) come with
    // the same JSON body as every other refusal.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty() || res.has_header("X-Sandbox-Empty")) return httplib::Server::HandlerResponse::Unhandled;
      int status = res.status;
      send(res, Reply::refusal(status == 413 ? "请求内容过大" : status == 416 ? "请求的范围无效" : "请求格式错误", status));
      return httplib::Server::HandlerResponse::Handled;
    }));
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) { handlePost(req, res, reader); });
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handleGet(req, res); });
    server.Delete(".*", [this](const httplib::Request& req, httplib::Response& res) {
      handleControl(req, res, req.body);
    });
  }

  bool isControl(const std::string& path) const { return path.rfind("/__sandbox/", 0) == 0; }

  void handleControl(const httplib::Request& req, httplib::Response& res, const std::string& body) {
    if (!isControl(req.path)) return send(res, Reply::refusal("不支持的请求方法", 405));
    if (!isLoopbackPeer(req.remote_addr)) return send(res, Reply::refusal("控制接口只对本机开放", 403));
    // A loopback peer may still be a web page in a browser on this machine: a name that resolves to
    // 127.0.0.1 (DNS rebinding) brings its own Host, and a cross-site form its Origin. Only requests
    // addressed to the sandbox itself, from no page or from its own pages, reach the control routes;
    // a JSON body must be declared, which a cross-site form cannot do without asking first.
    std::string self = urlHost() + ":" + std::to_string(port), local = "localhost:" + std::to_string(port);
    std::string host = req.get_header_value("Host");
    if (host != self && host != local) return send(res, Reply::refusal("控制接口只接受发往本沙盒地址的请求", 403));
    if (req.has_header("Origin")) {
      std::string origin = req.get_header_value("Origin");
      if (origin != "http://" + self && origin != "http://" + local)
        return send(res, Reply::refusal("控制接口不接受其他网页发来的请求", 403));
    }
    std::string sub = req.path.substr(11);
    if (req.method == "POST" && (sub == "faults" || sub == "pay" || sub == "price") && !body.empty() &&
        req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
      return send(res, Reply::refusal("控制接口的请求体应为 JSON（Content-Type: application/json）", 415));
    std::map<std::string, std::string> query(req.params.begin(), req.params.end());
    send(res, control->handle(req.method, req.path.substr(11), query, body));
  }

  void handlePost(const httplib::Request& hreq, httplib::Response& res, const httplib::ContentReader& reader) {
    Request req;
    req.path = collapseSlashes(hreq.path);
    req.remoteAddr = hreq.remote_addr;
    const Route* route = router->find(req.path);
    size_t limit = isControl(req.path) ? kControlBodyLimit : route ? route->maxBody : 64 * 1024;

    // The whole body is read even past the limit, so the client gets the answer rather than a reset
    // connection; only the first `limit` bytes are kept.
    size_t total = 0;
    std::string body;
    bool readOk = true;
    // A request with neither a Content-Length nor a chunked body has an empty body (`curl -X POST URL`
    // sends one); the library would otherwise read it until the peer closes and call that a failure.
    if (!hreq.has_header("Content-Length") && !hreq.has_header("Transfer-Encoding")) {
    } else if (hreq.is_multipart_form_data()) {
      readOk = reader(
          [&](const httplib::MultipartFormData& part) {
            req.files.push_back({part.name, part.filename, part.content_type, {}});
            return true;
          },
          [&](const char* data, size_t n) {
            total += n;
            if (total <= limit && !req.files.empty()) req.files.back().content.append(data, n);
            return true;
          });
    } else {
      readOk = reader([&](const char* data, size_t n) {
        total += n;
        if (total <= limit) body.append(data, n);
        return true;
      });
    }

    // Past the listener's own bound the body is skipped unread and the reader fails.
    bool beyondPayloadLimit = total >= kPayloadLimit ||
                              std::strtoull(hreq.get_header_value("Content-Length").c_str(), nullptr, 10) > kPayloadLimit;
    if (isControl(req.path)) {
      if (!readOk || total > limit) return send(res, Reply::refusal("请求内容过大", 413));
      return handleControl(hreq, res, body);
    }
    if (!readOk && beyondPayloadLimit)
      return send(res, router->reject(req, route ? route->tooLargeInfo : "请求内容过大", 413));
    if (!readOk) return send(res, router->reject(req, "请求格式错误：正文无法解析", 400));
    if (total > limit) return send(res, router->reject(req, route ? route->tooLargeInfo : "请求内容过大", 200));

    // Text parts of a multipart body are fields; form bodies are decoded strictly.
    std::string error;
    if (hreq.is_multipart_form_data()) {
      std::vector<UploadedFile> files;
      for (auto& part : req.files) {
        if (!part.filename.empty()) {
          files.push_back(std::move(part));
        } else if (req.fields.contains(part.name)) {
          error = "请求参数重复：" + part.name;
        } else {
          req.fields[part.name] = part.content;
        }
      }
      req.files = std::move(files);
    } else if (!body.empty()) {
      if (hreq.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
        error = "请求格式错误：应为表单（application/x-www-form-urlencoded）";
      } else {
        FormResult form = decodeForm(body);
        error = form.error;
        req.fields = std::move(form.fields);
      }
    }
    for (const auto& [name, value] : hreq.params) {
      if (req.fields.contains(name)) error = "请求参数重复：" + name;
      else req.fields[name] = value;
    }
    // Text is stored and signed as received; bytes that are not UTF-8 would be read back changed.
    for (auto it = req.fields.begin(); error.empty() && it != req.fields.end(); ++it) {
      if (!isValidUtf8(it.key())) error = "请求格式错误：字段名不是有效的 UTF-8 文本";
      else if (it->is_string() && !isValidUtf8(it->get_ref<const std::string&>()))
        error = "请求格式错误：字段 " + it.key() + " 不是有效的 UTF-8 文本";
    }
    if (!error.empty()) return send(res, router->reject(req, error, 400));
    send(res, router->dispatch(req));
  }

  void handleGet(const httplib::Request& req, httplib::Response& res) {
    std::string path = collapseSlashes(req.path);
    if (isControl(path)) return handleControl(req, res, "");
    auto parts = splitImagePath(path);
    if (!parts) {
      if (router->find(path)) return send(res, Reply::refusal("接口只接受 POST 请求", 405));
      return send(res, Reply::refusal("文件不存在", 404));
    }
    const auto& [folder, name] = *parts;
    if (folder == kAvatarFolder) {
      std::ifstream in(ctx->avatarDir() / name, std::ios::binary);
      if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        res.set_content(bytes.str(), contentTypeOf(name).c_str());
        return;
      }
    }
    std::string key = folder + "/" + name;
    auto size = db->row("SELECT width, height FROM pictures WHERE path = ?", {key});
    if (!size) return send(res, Reply::refusal("文件不存在", 404));
    std::string png = pictures.get(key, [&] {
      return renderPng({static_cast<int>((*size)["width"].get<int64_t>()),
                        static_cast<int>((*size)["height"].get<int64_t>()), pictureSeed(key)});
    });
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(png, "image/png");
  }
};

App::App(Options options, std::shared_ptr<const base::Clock> clock)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(clock))) {}

App::~App() = default;

int App::bind() {
  Impl& i = *impl_;
  if (i.options.port == 0) {
    i.port = i.server.bind_to_any_port(i.options.host.c_str());
  } else {
    i.port = i.server.bind_to_port(i.options.host.c_str(), i.options.port) ? i.options.port : -1;
  }
  if (i.port <= 0)
    throw std::runtime_error("cannot listen on " + i.options.host + ":" + std::to_string(i.options.port));
  i.server.widenBacklog();
  i.ctx->baseUrl = i.baseUrl();
  i.writeClientSettings();
  return i.port;
}

void App::run() {
  Impl& i = *impl_;
  i.runStarted = true;
  if (!i.stopRequested) i.server.listen_after_bind();
  i.runEnded = true;
}

void App::stop() {
  Impl& i = *impl_;
  i.stopRequested = true;
  // A run() under way either saw the request and returns, or is about to listen: wait for one of the two,
  // since a stop before the server listens would be lost and it would serve for ever.
  while (i.runStarted && !i.runEnded && !i.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Held replies go now, so the workers finish rather than keep the stop waiting up to a minute.
  i.faults.close();
  i.server.stop();
}

void App::reset() { impl_->reset(); }

std::string App::baseUrl() const { return impl_->baseUrl(); }

const std::filesystem::path& App::dataDir() const { return impl_->options.dataDir; }

}  // namespace sandbox
