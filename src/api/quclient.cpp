/*
 * Sends HTTP requests through a shared transport and keeps, for each group key, the ids of the
 * requests still running. urlType and the multipart post build a Request and pass it to send,
 * which numbers it, files it under the tag's key and starts it. The request's completion calls the
 * caller's block and only then unfiles the task. The group map sits behind a shared pointer, so
 * completions reach it through a weak pointer only while the client exists. An empty group key is
 * filed under kDefaultGroupKey wherever the map is read or changed.
 */
#include "api/quclient.h"

#include <algorithm>
#include <cstdlib>

#include "api/api_client.h"

namespace api {

namespace {

// Returns a reference, so the fallback is a function static that outlives each call rather than a
// temporary.
const std::string& keyOrDefault(const std::string& key) {
  static const std::string fallback = kDefaultGroupKey;
  return key.empty() ? fallback : key;
}

}  // namespace

// The process-wide instance is the one APIClient::sharedClient() returns.
QUClient& QUClient::sharedClient() { return APIClient::sharedClient(); }

QUClient::QUClient(std::string baseURL, std::shared_ptr<base::http::Transport> transport)
    : transport_(std::move(transport)) {
  setBaseURL(std::move(baseURL));
}

void QUClient::setBaseURL(std::string baseURL) {
  baseURL_ = std::move(baseURL);
  if (!baseURL_.empty() && baseURL_.back() != '/') baseURL_ += '/';
}

std::string QUClient::urlFor(const std::string& path) const {
  if (path.starts_with("http://") || path.starts_with("https://")) return path;
  return baseURL_ + (path.starts_with('/') ? path.substr(1) : path);
}

void QUClient::Groups::add(TaskId task, const std::string& key) { conDic[keyOrDefault(key)].push_back(task); }

// Erases every copy of the task under that key, but leaves the key in the map even when its list
// becomes empty.
void QUClient::Groups::remove(TaskId task, const std::string& key) {
  auto it = conDic.find(keyOrDefault(key));
  if (it == conDic.end()) return;
  auto& tasks = it->second;
  tasks.erase(std::remove(tasks.begin(), tasks.end(), task), tasks.end());
}

void QUClient::addConnection(TaskId task, const std::string& groupKey) { groups_->add(task, groupKey); }

void QUClient::removeConnection(TaskId task, const std::string& groupKey) { groups_->remove(task, groupKey); }

void QUClient::removeConnections(const std::string& groupKey) {
  auto it = groups_->conDic.find(keyOrDefault(groupKey));
  if (it == groups_->conDic.end()) return;
  for (TaskId task : it->second) cancelHttpOpretion(task);
  // Only the record is erased. Completions that come later call remove, find no key and return.
  groups_->conDic.erase(it);
}

void QUClient::cancelHttpOpretion(TaskId) const {}

void QUClient::urlType(RequestType type, const Tag& group, const std::string& path, const base::Fields& parameters,
                       ReplyBlock call, Sending sending) {
  base::http::Request request;
  // The default, mayRepeat, leaves sendOnce false.
  request.sendOnce = sending == Sending::once;
  request.method = type == RequestType::GET ? base::http::Method::GET : base::http::Method::POST;
  request.url = urlFor(path);
  request.fields = parameters;
  send(std::move(request), group, std::move(call));
}

void QUClient::postWithGroupConstructingBodyWithBlockBack(const std::string& groupKey, const std::string& path,
                                                          const base::Fields& parameters, const BodyBlock& body,
                                                          ReplyBlock call) {
  base::http::MultipartForm form;
  // A null body block leaves the form empty, so only the fields are sent.
  if (body) body(form);
  base::http::Request request;
  request.url = urlFor(path);
  request.fields = parameters;
  request.files = form.take();
  send(std::move(request), Tag(groupKey), std::move(call));
}

void QUClient::send(base::http::Request request, const Tag& group, ReplyBlock call) {
  // Task ids start at 1 and only grow, so each request in this client's life gets its own id.
  TaskId task = nextTask_++;
  groups_->add(task, group.groupKey());
  // The completion holds the tag (and so the screen) until it has run; it finds the groups only while
  // the client lives.
  std::weak_ptr<Groups> groups = groups_;
  transport_->start(std::move(request), [task, group, groups, call = std::move(call)](base::http::Reply reply) {
    // The caller's block runs while the task is still filed, so conDic() seen from inside a
    // completion still lists it.
    if (reply.ok())
      call(std::nullopt, reply.json);
    else
      call(reply.error, nullptr);
    if (auto g = groups.lock()) g->remove(task, group.groupKey());
  });
}

}  // namespace api
