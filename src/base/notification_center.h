/*
 * A synchronous notification hub and the move-only token that ties an observer's registration to
 * the token's lifetime. The center keeps observers in a map keyed by increasing ids. Token and
 * center are friends of each other, so a token can erase its own entry and only the center can
 * create a live token.
 */
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace base {

struct Notification {
  std::string name;
  std::any object;
  nlohmann::json userInfo;
};

class NotificationCenter;

// Keeps an observer registered for as long as it lives.
class ObserverToken {
 public:
  ObserverToken() = default;
  // A moved-from token has a null center, so its destructor removes nothing; the registration now
  // belongs to the new token.
  ObserverToken(ObserverToken&& o) noexcept : center_(o.center_), id_(o.id_) { o.center_ = nullptr; }
  ObserverToken& operator=(ObserverToken&& o) noexcept;
  ObserverToken(const ObserverToken&) = delete;
  ObserverToken& operator=(const ObserverToken&) = delete;
  ~ObserverToken() { reset(); }
  void reset();
  explicit operator bool() const { return center_ != nullptr; }

 private:
  friend class NotificationCenter;
  ObserverToken(NotificationCenter* c, uint64_t id) : center_(c), id_(id) {}
  NotificationCenter* center_ = nullptr;
  uint64_t id_ = 0;
};

// Synchronous notifications on the main thread. Observers with no name filter see every notification.
class NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();

  [[nodiscard]] ObserverToken addObserver(std::string name, std::function<void(const Notification&)> fn);
  void post(const std::string& name, std::any object = {}, nlohmann::json userInfo = nullptr);
  size_t observerCount() const { return observers_.size(); }

 private:
  friend class ObserverToken;
  struct Entry {
    std::string name;
    // Held through shared_ptr so that post can keep a callback alive while its entry is erased
    // during the call.
    std::shared_ptr<std::function<void(const Notification&)>> fn;
  };
  std::map<uint64_t, Entry> observers_;
  // Ids start at 1 and only grow, so the default token's id 0 and the ids of removed observers do
  // not match a later observer.
  uint64_t nextId_ = 1;
};

}  // namespace base
