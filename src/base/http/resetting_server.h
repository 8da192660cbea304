#pragma once

// A loopback HTTP/1.1 server for tests only: it answers every request with "{}" and keeps the connection
// open for the next, except a request whose path starts with a given prefix, which it counts and answers
// by resetting the connection before any byte of a reply, as a peer that dies mid-exchange does.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace base::http::testing {

class ResettingServer {
 public:
  explicit ResettingServer(std::string resetPrefix) : resetPrefix_("/" + std::move(resetPrefix)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe(wake_) != 0) std::abort();
    thread_ = std::thread([this] { run(); });
  }
  ~ResettingServer() {
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    for (auto& [fd, buffer] : connections_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
  // Requests under the reset prefix received, and requests of every path.
  int resetRequests() const { return resets_; }
  int requests() const { return requests_; }

 private:
  void run() {
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (auto& [fd, buffer] : connections_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 10000) < 0) continue;
      if (fds[0].revents) return;
      if (fds[1].revents & POLLIN) {
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd >= 0) connections_[fd];
      }
      for (size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents) read(fds[i].fd);
      }
    }
  }

  void read(int fd) {
    char chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return drop(fd, false);
    std::string& buffer = connections_[fd];
    buffer.append(chunk, size_t(n));
    for (;;) {
      size_t headEnd = buffer.find("\r\n\r\n");
      if (headEnd == std::string::npos) return;
      size_t bodyLength = 0;
      for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
        if (size_t at = buffer.find(name); at != std::string::npos && at < headEnd) {
          bodyLength = std::strtoul(buffer.c_str() + at + 17, nullptr, 10);
        }
      }
      if (buffer.size() < headEnd + 4 + bodyLength) return;
      size_t pathStart = buffer.find(' ') + 1;
      std::string path = buffer.substr(pathStart, buffer.find_first_of(" ?", pathStart) - pathStart);
      buffer.erase(0, headEnd + 4 + bodyLength);
      ++requests_;
      if (path.starts_with(resetPrefix_)) {
        ++resets_;
        return drop(fd, true);
      }
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
      (void)!::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
  }

  void drop(int fd, bool reset) {
    if (reset) {
      linger abort{1, 0};  // closing sends a reset instead of an orderly end
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(fd);
    connections_.erase(fd);
  }

  std::string resetPrefix_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::map<int, std::string> connections_;  // server thread only
  std::atomic<int> resets_{0}, requests_{0};
  std::thread thread_;
};

}  // namespace base::http::testing
