#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/fields.h"

namespace kit {

// The rows' data objects of a list screen, shared with the screens they are handed to and changed in
// place. Most lists hold models of one class; a few hold two (search lists goods or merchants). Each
// item keeps its class, so reading it as another class gives nullptr, never a wrong object.
class TableArr {
 public:
  struct Item {
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
  };

  template <class T>
  static Item item(std::shared_ptr<T> object) {
    return {std::static_pointer_cast<void>(std::move(object)), typeid(T)};
  }
  template <class T>
  static std::vector<Item> items(const model::Models<T>& list) {
    std::vector<Item> out;
    out.reserve(list.size());
    for (const auto& object : list) out.push_back(item(object));
    return out;
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  template <class T>
  void push_back(std::shared_ptr<T> object) {
    items_.push_back(item(std::move(object)));
  }
  template <class T>
  void insert(size_t index, std::shared_ptr<T> object) {
    items_.insert(items_.begin() + std::ptrdiff_t(std::min(index, items_.size())), item(std::move(object)));
  }
  void erase(size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + std::ptrdiff_t(index));
  }
  // Replaces the whole list with the models, in order.
  template <class T>
  void assign(const model::Models<T>& list) {
    items_ = items(list);
  }
  void assignItems(std::vector<Item> items) { items_ = std::move(items); }
  void appendItems(const std::vector<Item>& items) { items_.insert(items_.end(), items.begin(), items.end()); }

  // The item at the index when it is of class T; nullptr past the end or for another class.
  template <class T>
  std::shared_ptr<T> at(size_t index) const {
    if (index >= items_.size() || items_[index].type != typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(items_[index].object);
  }
  // Every item of class T, in order.
  template <class T>
  model::Models<T> all() const {
    model::Models<T> out;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (auto object = at<T>(i)) out.push_back(std::move(object));
    }
    return out;
  }
  const std::vector<Item>& rawItems() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace kit
