#pragma once

// The listener's connection handling. A worker thread is only given a connection once a whole request
// head has arrived: until then (and between the requests of a kept-alive connection) one poller thread
// watches it. A peer that trickles its head, or never sends one, costs a file descriptor and no worker,
// and it is closed when its time is up; the body must then arrive within a bound as well.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace sandbox {

struct ConnectionLimits {
  // From the moment a connection waits for a request until its head (request line and headers) is in.
  double headSeconds = 10;
  // From the head until the request's body has been read.
  double bodySeconds = 30;
  // A head longer than this closes the connection.
  size_t maxHeadBytes = 64 * 1024;
  size_t workers = 16;
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits = {});
  ~GuardedServer() override;

  // The listener's queue of connections not yet accepted: the library asks for 5, and a burst of
  // new peers (a load run opening 64 connections) then waits for the kernel's SYN retries, a second
  // each. Call after binding.
  void widenBacklog();

  // One accepted connection and the bytes read from it that no request has used yet.
  struct Connection {
    int fd = -1;
    std::string pending;
    size_t served = 0;
    double deadline = 0;  // steady seconds
  };

 private:
  friend class HandOverQueue;
  bool process_and_close_socket(socket_t sock) override;

  void wait(Connection c);
  void pollLoop();
  void workLoop();
  void serve(Connection& c);
  void shutdownAll();

  ConnectionLimits limits_;
  int wakeFd_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  bool stopping_ = false;
  std::vector<Connection> waiting_;  // guarded by mutex_; the poller's set
  std::deque<Connection> heads_;     // guarded by mutex_; heads complete, for the workers
  std::vector<std::thread> threads_;
};

}  // namespace sandbox
