#pragma once

// A cpp-httplib server on a free loopback port, for tests only.
#include <httplib.h>

#include <string>
#include <thread>

namespace base::http::testing {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { stop(); }

  httplib::Server& server() { return server_; }

  // Call after the routes are set.
  void start() {
    // One request a connection, so stop() need not wait for idle keep-alive connections to time out.
    server_.set_keep_alive_max_count(1);
    // The socket listens once bound, so clients may connect before the accept loop runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace base::http::testing
