#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Target-action as controls, gesture recognisers and bar items keep it. A target is held weakly:
// once it is gone its actions are skipped, so a screen's buttons never keep the screen alive.
// Actions run in the order they were added.
template <class Sender>
class ActionList {
 public:
  // `target` must be owned by a shared_ptr (anything with weak_from_this()).
  template <class T, class S>
  void add(T* target, void (T::*action)(S*), uint32_t events) {
    addEntry(target, target->weak_from_this(), [target, action](Sender& sender) {
      (target->*action)(dynamic_cast<S*>(&sender));
    }, events);
  }
  template <class T>
  void add(T* target, void (T::*action)(), uint32_t events) {
    addEntry(target, target->weak_from_this(), [target, action](Sender&) { (target->*action)(); }, events);
  }
  // A closure; it must itself hold what it uses weakly.
  void add(std::function<void(Sender&)> fn, uint32_t events) {
    entries_.push_back({{}, nullptr, std::move(fn), events});
  }

  // Removes the target's actions for the events (all of them with ~0u); nullptr removes the closures.
  void remove(const void* target, uint32_t events = ~0u) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->target == target) {
        it->events &= ~events;
        if (it->events == 0) {
          it = entries_.erase(it);
          continue;
        }
      }
      ++it;
    }
  }

  // Sends every action registered for any of the events, in order. An action may change the list.
  void send(Sender& sender, uint32_t events) const {
    std::vector<Entry> due;
    for (const Entry& e : entries_) {
      if (e.events & events) due.push_back(e);
    }
    for (const Entry& e : due) {
      if (!e.target) {
        e.call(sender);
      } else if (auto keep = e.alive.lock()) {
        e.call(sender);
      }
    }
  }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  bool hasTarget(const void* target) const {
    for (const Entry& e : entries_) {
      if (e.target == target) return true;
    }
    return false;
  }

 private:
  struct Entry {
    std::weak_ptr<const void> alive;
    const void* target;
    std::function<void(Sender&)> call;
    uint32_t events;
  };

  template <class W>
  void addEntry(const void* target, const W& weakTarget, std::function<void(Sender&)> call, uint32_t events) {
    assert(!weakTarget.expired() && "a target must be owned by a shared_ptr when its action is added");
    if (weakTarget.expired()) return;
    entries_.push_back({std::weak_ptr<const void>(weakTarget), target, std::move(call), events});
  }

  std::vector<Entry> entries_;
};

}  // namespace ui
