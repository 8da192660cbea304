/*
 * Keeps slow clients from holding worker threads. Each accepted socket goes straight to a poller
 * thread, which reads until a whole request head (and any small body) has arrived or the head
 * deadline passes, and only then queues the connection for a fixed pool of workers. A worker
 * serves one request through DeadlineStream, which replays the poller's buffered bytes before
 * reading the socket, and then hands a kept-alive connection back to the poller. The waiting list,
 * the ready list, the stopping flag and the thread list share one mutex, and the eventfd wakes the
 * poller when a connection is added or shutdown begins.
 */
#include "connections.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace sandbox {

namespace {

// A write waits at most this long for the socket to become writable.
constexpr double kWriteSeconds = 5;
// A body this small is waited for by the poller too, so a peer that trickles it holds no worker.
constexpr size_t kWaitedBodyBytes = 64 * 1024;

// Seconds on the monotonic clock, so deadlines do not move when the wall clock changes.
double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void closeFd(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// Polls until the fd is ready or the whole budget is spent. After EINTR the remaining milliseconds
// are recomputed from the fixed end, so interruptions do not stretch the wait. Time rounds up, so
// 0.0004 s polls 1 ms rather than 0. Returns false on timeout, on error or when no time is left.
bool waitFor(int fd, short events, double seconds) {
  if (seconds <= 0) return false;
  pollfd p{fd, events, 0};
  auto end = steadyNow() + seconds;
  for (;;) {
    int ms = static_cast<int>(std::ceil((end - steadyNow()) * 1000));
    if (ms <= 0) return false;
    int n = ::poll(&p, 1, ms);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Whether `pending` holds a whole request head and, when its Content-Length is small, the whole body.
bool requestReady(const std::string& pending) {
  // The head ends at the first CRLFCRLF, or at a bare LFLF when that comes first. skip holds the
  // terminator's length, so the body starts at end + skip.
  size_t end = pending.find("\r\n\r\n");
  size_t skip = 4;
  if (size_t lf = pending.find("\n\n"); lf != std::string::npos && (end == std::string::npos || lf < end)) {
    end = lf;
    skip = 2;
  }
  if (end == std::string::npos) return false;
  std::string head = pending.substr(0, end);
  // Lowercasing lets header names match in any case. Searching for a leading "\n" keeps the
  // request line itself from matching.
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  size_t at = head.find("\ncontent-length:");
  // A peer that waits for "100 Continue" sends its body only after a worker has answered the head.
  if (at == std::string::npos || head.find("\nexpect:") != std::string::npos) return true;
  size_t length = 0;
  // Spaces and tabs are skipped. For "content-length: 10" with end 100 and skip 4, the request is
  // ready once pending holds 114 bytes.
  for (size_t i = at + 16; i < head.size() && head[i] != '\r' && head[i] != '\n'; ++i) {
    if (head[i] == ' ' || head[i] == '\t') continue;
    if (head[i] < '0' || head[i] > '9' || length > kWaitedBodyBytes) return true;  // the worker refuses it
    length = length * 10 + static_cast<size_t>(head[i] - '0');
  }
  // A body over 64 KiB is not waited for here; the worker reads it under the body deadline.
  return length > kWaitedBodyBytes || pending.size() >= end + skip + length;
}

// A connection's stream for one request: first the bytes the poller read, then the socket, and
// nothing more once the request's time is up.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(GuardedServer::Connection& c, double deadline) : c_(c), deadline_(deadline) {}
  // Drops only the bytes already handed out, so bytes of a pipelined next request stay in pending
  // for the next round.
  ~DeadlineStream() override { c_.pending.erase(0, used_); }

  // Buffered bytes make the stream readable at once, without polling.
  bool is_readable() const override { return used_ < c_.pending.size() || waitFor(c_.fd, POLLIN, left()); }
  bool is_writable() const override { return waitFor(c_.fd, POLLOUT, kWriteSeconds); }

  ssize_t read(char* ptr, size_t size) override {
    if (used_ < c_.pending.size()) {
      size_t n = std::min(size, c_.pending.size() - used_);
      std::memcpy(ptr, c_.pending.data() + used_, n);
      used_ += n;
      return static_cast<ssize_t>(n);
    }
    // Once the buffer is used up, reading waits only until the request's deadline and then returns
    // -1. The recv is non-blocking, so a spurious wake cannot block the worker.
    if (!waitFor(c_.fd, POLLIN, left())) return -1;
    ssize_t n;
    do n = ::recv(c_.fd, ptr, size, MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n;
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE.
    do n = ::send(c_.fd, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
  socket_t socket() const override { return c_.fd; }

 private:
  double left() const { return deadline_ - steadyNow(); }

  // Leaves ip and port unchanged when the address lookup fails.
  void address(bool peer, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    auto* sa = reinterpret_cast<sockaddr*>(&addr);
    if ((peer ? ::getpeername(c_.fd, sa, &len) : ::getsockname(c_.fd, sa, &len)) != 0) return;
    char host[NI_MAXHOST], serv[NI_MAXSERV];
    if (::getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) != 0) return;
    ip = host;
    port = std::atoi(serv);
  }

  GuardedServer::Connection& c_;
  double deadline_;
  // The number of bytes of pending already handed to the reader.
  size_t used_ = 0;
};

}  // namespace

// The listener hands each accepted socket over at once; the workers are the server's own.
class HandOverQueue final : public httplib::TaskQueue {
 public:
  explicit HandOverQueue(GuardedServer& server) : server_(server) {}
  // Runs the task at once on the caller's thread; no queue of its own is kept.
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { server_.shutdownAll(); }

 private:
  GuardedServer& server_;
};

// Starts the poller thread first and then limits_.workers worker threads. All of them run until
// shutdownAll sets stopping_.
GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
  new_task_queue = [this] { return new HandOverQueue(*this); };
  threads_.emplace_back([this] { pollLoop(); });
  for (size_t i = 0; i < limits_.workers; ++i) threads_.emplace_back([this] { workLoop(); });
}

GuardedServer::~GuardedServer() {
  shutdownAll();
  ::close(wakeFd_);
}

// Calling listen again on the bound socket raises its backlog to 1024.
void GuardedServer::widenBacklog() {
  socket_t sock = svr_sock_;
  if (sock != INVALID_SOCKET) ::listen(sock, 1024);
}

// Only queues the socket and returns. The socket is closed later by the poller, by serve or by
// shutdownAll.
bool GuardedServer::process_and_close_socket(socket_t sock) {
  wait(Connection{sock, {}, 0, 0});
  return true;
}

// The head deadline restarts on every call, including when a kept-alive connection returns after a
// request. A connection whose pending bytes already form a request skips the poller and goes
// straight to the workers.
void GuardedServer::wait(Connection c) {
  c.deadline = steadyNow() + limits_.headSeconds;
  std::lock_guard lock(mutex_);
  if (stopping_) {
    closeFd(c.fd);
  } else if (requestReady(c.pending)) {
    heads_.push_back(std::move(c));
    ready_.notify_one();
  } else {
    waiting_.push_back(std::move(c));
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }
}

// Takes a snapshot of the waiting fds under the lock and polls without it. The wait lasts until
// the nearest head deadline or for at most 1 s; a deadline 0.25 s away gives 250 ms.
void GuardedServer::pollLoop() {
  std::vector<pollfd> fds;
  for (;;) {
    double now = steadyNow(), next = now + 1;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
      for (const auto& c : waiting_) {
        fds.push_back({c.fd, POLLIN, 0});
        next = std::min(next, c.deadline);
      }
    }
    int ms = std::max(0, static_cast<int>(std::ceil((next - now) * 1000)));
    // On a poll error other than EINTR nothing is read, and the loop builds a fresh snapshot.
    if (::poll(fds.data(), fds.size(), ms) < 0 && errno != EINTR) continue;
    if (fds[0].revents & POLLIN) {
      uint64_t drained;
      (void)!::read(wakeFd_, &drained, sizeof drained);
    }

    std::lock_guard lock(mutex_);
    if (stopping_) return;
    now = steadyNow();
    std::vector<Connection> still;
    // Connections added since the snapshot come after it and were not polled.
    for (size_t i = 0; i < waiting_.size(); ++i) {
      Connection& c = waiting_[i];
      // fds[0] is the eventfd, so waiting_[i] maps to fds[i + 1]. Entries added after the snapshot
      // get no events, but their deadlines are still checked below.
      short events = i + 1 < fds.size() ? fds[i + 1].revents : 0;
      bool drop = false, ready = false;
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        char buf[16 * 1024];
        // Reads at most 16 KiB per wake.
        ssize_t got = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (got > 0) {
          c.pending.append(buf, static_cast<size_t>(got));
          ready = requestReady(c.pending);
          // A connection is dropped once it has buffered more than maxHeadBytes + 64 KiB without
          // forming a request.
          drop = !ready && c.pending.size() > limits_.maxHeadBytes + kWaitedBodyBytes;
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          drop = true;
        }
      }
      // A connection that is neither ready nor dropped by its head deadline is closed.
      if (!ready && !drop && c.deadline <= now) drop = true;
      if (ready) {
        heads_.push_back(std::move(c));
        ready_.notify_one();
      } else if (drop) {
        closeFd(c.fd);
      } else {
        still.push_back(std::move(c));
      }
    }
    waiting_.swap(still);
  }
}

// After stopping_ is set, a worker still serves heads left in the queue and returns once the queue
// is empty.
void GuardedServer::workLoop() {
  for (;;) {
    Connection c;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !heads_.empty(); });
      if (heads_.empty()) return;
      c = std::move(heads_.front());
      heads_.pop_front();
    }
    serve(c);
  }
}

void GuardedServer::serve(Connection& c) {
  // Marks this request as the connection's last when it would reach keep_alive_max_count_ or the
  // listening socket is gone. With a maximum of 5 and 4 already served, the fifth request closes
  // it.
  bool closeConnection = c.served + 1 >= keep_alive_max_count_ || svr_sock_ == INVALID_SOCKET;
  bool closed = false;
  bool ok;
  {
    // The stream lives in an inner scope so its destructor trims pending before c is handed back
    // to wait.
    DeadlineStream stream(c, steadyNow() + limits_.bodySeconds);
    ok = process_request(stream, closeConnection, closed, nullptr);
  }
  ++c.served;
  // A kept connection goes back to wait, which resets its head deadline. Any failure or close
  // closes the fd.
  if (ok && !closed && !closeConnection && svr_sock_ != INVALID_SOCKET) wait(std::move(c));
  else closeFd(c.fd);
}

// Sets stopping_, wakes the poller and all workers, and joins every thread except the calling one.
// It then closes every connection still waiting or queued.
void GuardedServer::shutdownAll() {
  {
    std::lock_guard lock(mutex_);
    // A second call after a completed shutdown returns at once.
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }
  ready_.notify_all();
  for (auto& t : threads_)
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
  std::lock_guard lock(mutex_);
  threads_.clear();
  for (auto& c : waiting_) closeFd(c.fd);
  for (auto& c : heads_) closeFd(c.fd);
  waiting_.clear();
  heads_.clear();
}

}  // namespace sandbox
