#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/http/http.h"

namespace base::http {

// The real transport: libcurl's multi interface on one worker thread, which sleeps in curl_multi_poll
// until a transfer needs it or start()/cancel() wakes it. Replies are judged (and JSON decoded) on the
// worker; completions are posted to the main run loop. Destroying the transport stops the worker and
// drops what is still running without calling it back. So does the process's exit for a transport
// never destroyed (the API client's), before the main run loop its worker posts to goes away.
class CurlTransport final : public Transport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  TaskId start(Request request, Completion done) override;
  void cancel(TaskId id) override;

 private:
  struct Transfer;
  void run();
  // Stops the worker and waits for it; what it was running stays, never called back.
  void stopWorker();
  static void stopEveryWorker();
  void startTransfer(std::unique_ptr<Transfer> transfer);
  void finish(Transfer& transfer, Reply reply);

  void* multi_ = nullptr;  // CURLM*
  std::atomic<TaskId> nextId_{1};
  std::mutex mutex_;
  std::deque<std::unique_ptr<Transfer>> incoming_;
  std::vector<TaskId> cancels_;
  bool stop_ = false;
  std::map<TaskId, std::unique_ptr<Transfer>> running_;  // worker thread only
  std::thread worker_;
};

}  // namespace base::http
