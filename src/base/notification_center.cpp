/*
 * Ties each observer's registration to a token: addObserver stores the callback under a fresh id
 * and returns a token whose reset or destruction erases that id. post calls every matching
 * observer in id order, which is the order they were added.
 */
#include "base/notification_center.h"

#include <vector>

namespace base {

ObserverToken& ObserverToken::operator=(ObserverToken&& o) noexcept {
  if (this != &o) {
    // Drops the registration this token already holds before taking over the other's, so the old
    // observer does not stay registered.
    reset();
    center_ = o.center_;
    id_ = o.id_;
    o.center_ = nullptr;
  }
  return *this;
}

void ObserverToken::reset() {
  if (center_) center_->observers_.erase(id_);
  center_ = nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* center = new NotificationCenter;  // never destroyed: tokens may outlive static teardown
  return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, std::function<void(const Notification&)> fn) {
  uint64_t id = nextId_++;
  observers_.emplace(id, Entry{std::move(name), std::make_shared<std::function<void(const Notification&)>>(std::move(fn))});
  return ObserverToken(this, id);
}

void NotificationCenter::post(const std::string& name, std::any object, nlohmann::json userInfo) {
  Notification note{name, std::move(object), std::move(userInfo)};
  // Observers may add or remove observers while being told; those removed before their turn are skipped.
  std::vector<uint64_t> ids;
  for (auto& [id, e] : observers_)
    if (e.name.empty() || e.name == name) ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = observers_.find(id);
    if (it == observers_.end()) continue;
    // Copying the shared_ptr keeps the callback alive even if it erases its own entry while
    // running.
    auto fn = it->second.fn;
    (*fn)(note);
  }
}

}  // namespace base
