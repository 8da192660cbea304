#include "base/http/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/run_loop.h"

namespace base::http {

struct CurlTransport::Transfer {
  TaskId id = 0;
  Request request;
  Completion done;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::string body;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

CURLM* multiHandle(void* p) { return static_cast<CURLM*>(p); }

// The transports whose workers run. Never destroyed: a transport may outlive the exit handlers.
struct Workers {
  std::mutex mutex;
  std::set<CurlTransport*> transports;
};
Workers& workers() {
  static auto* all = new Workers;
  return *all;
}

}  // namespace

CurlTransport::CurlTransport() {
  static std::once_flag once;
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Exit handlers run in the reverse order of their making: the main run loop's static was made
    // before any transport, so the workers stop before it goes away.
    std::atexit(stopEveryWorker);
  });
  multi_ = curl_multi_init();
  std::lock_guard lock(workers().mutex);
  workers().transports.insert(this);
  worker_ = std::thread([this] { run(); });
}

void CurlTransport::stopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(multiHandle(multi_));
  worker_.join();
}

void CurlTransport::stopEveryWorker() {
  std::lock_guard lock(workers().mutex);
  for (CurlTransport* transport : workers().transports) transport->stopWorker();
}

CurlTransport::~CurlTransport() {
  {
    std::lock_guard lock(workers().mutex);
    workers().transports.erase(this);
    stopWorker();
  }
  // What was still running goes without a completion; its callbacks are released here, on the owner's thread.
  for (auto& [id, transfer] : running_) curl_multi_remove_handle(multiHandle(multi_), transfer->easy);
  running_.clear();
  incoming_.clear();
  curl_multi_cleanup(multiHandle(multi_));
}

TaskId CurlTransport::start(Request request, Completion done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = nextId_++;
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  TaskId id = transfer->id;
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multiHandle(multi_));
  return id;
}

void CurlTransport::cancel(TaskId id) {
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(id);
  }
  curl_multi_wakeup(multiHandle(multi_));
}

void CurlTransport::startTransfer(std::unique_ptr<Transfer> t) {
  const Request& r = t->request;
  t->easy = curl_easy_init();
  if (!t->easy) return finish(*t, failure("could not create a transfer"));
  CURL* easy = t->easy;

  std::string url = r.url;
  if (r.method == Method::GET) {
    std::string query = formEncode(r.fields);
    if (!query.empty()) {
      char last = url.empty() ? '\0' : url.back();
      url += url.find('?') == std::string::npos ? "?" : (last == '?' || last == '&' ? "" : "&");
      url += query;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (r.files.empty()) {
    std::string form = formEncode(r.fields);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
  } else {
    t->mime = curl_mime_init(easy);
    for (const auto& [name, value] : formPairs(r.fields)) {
      curl_mimepart* part = curl_mime_addpart(t->mime);
      curl_mime_name(part, name.c_str());
      curl_mime_data(part, value ? value->data() : "", value ? value->size() : 0);
    }
    for (const FilePart& file : r.files) {
      curl_mimepart* part = curl_mime_addpart(t->mime);
      curl_mime_name(part, file.name.c_str());
      curl_mime_filename(part, file.fileName.c_str());
      curl_mime_type(part, file.contentType.c_str());
      curl_mime_data(part, file.data.data(), file.data.size());
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, t->mime);
  }

  // No "Expect: 100-continue" round trip before larger bodies.
  t->headers = curl_slist_append(t->headers, "Expect:");
  for (const auto& [name, value] : r.headers)
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());

  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // No redirect is followed (a 3xx is a failed request): the servers never redirect, and following one
  // would carry a form (a password, a signed order) to a host the settings do not name.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl sends a request again by itself when the reused connection it went out on dies before any
  // byte of the reply; on a connection of its own a request is never sent twice.
  if (r.sendOnce) curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(r.timeout, 0.001) * 1000));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmax/0.1");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

  if (curl_multi_add_handle(multiHandle(multi_), easy) != CURLM_OK)
    return finish(*t, failure("could not start the transfer"));
  TaskId id = t->id;
  running_.emplace(id, std::move(t));
}

void CurlTransport::finish(Transfer& transfer, Reply reply) {
  RunLoop::postToMain([done = std::move(transfer.done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
}

void CurlTransport::run() {
  CURLM* multi = multiHandle(multi_);
  for (;;) {
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<TaskId> cancels;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      incoming.swap(incoming_);
      cancels.swap(cancels_);
    }
    for (auto& transfer : incoming) startTransfer(std::move(transfer));
    for (TaskId id : cancels) {
      auto it = running_.find(id);
      if (it == running_.end()) continue;
      curl_multi_remove_handle(multi, it->second->easy);
      finish(*it->second, failure(std::string(kCancelled)));
      running_.erase(it);
    }

    int active = 0;
    curl_multi_perform(multi, &active);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      CURLcode result = msg->data.result;
      Reply reply;
      if (result == CURLE_OK) {
        long status = 0;
        char* type = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &type);
        reply = classify(t->request.expect, static_cast<int>(status), type ? type : "", std::move(t->body));
      } else {
        reply = failure(t->errorText[0] ? t->errorText : curl_easy_strerror(result));
      }
      curl_multi_remove_handle(multi, t->easy);
      finish(*t, std::move(reply));
      running_.erase(t->id);
    }
    // Sleeps until a socket is ready, curl's own timer is due, or start()/cancel()/the destructor wakes it.
    curl_multi_poll(multi, nullptr, 0, 60000, nullptr);
  }
}

}  // namespace base::http
