#pragma once

#include "base/class_name.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace ui {

// The unqualified name of a class ("account::LoginVC" -> "LoginVC").
using base::unqualifiedClassName;

// Base of views, view controllers and the other objects of the layer: always owned by a shared_ptr,
// so that targets, delegates and back links can be held weakly.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Runs once right after construction, when the object is already owned (see make): the place to
  // register observers and to hand out weak references to itself. Overrides call the base first.
  virtual void didInit() {}

  // The unqualified name of the object's dynamic class: the key of a screen's request group.
  std::string className() const;
};

// Makes an object owned by a shared_ptr and runs its didInit().
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  auto object = std::make_shared<T>(std::forward<Args>(args)...);
  object->didInit();
  return object;
}

// A shared or weak reference to an object from inside its own members (`self`).
template <class T>
std::shared_ptr<T> shared(T* object) {
  return std::static_pointer_cast<T>(object->shared_from_this());
}
template <class T>
std::weak_ptr<T> weak(T* object) {
  return shared(object);
}

// A weak reference to an object seen as one of the interfaces it adopts (a delegate protocol):
// `recognizer->setDelegate(ui::weakAs<GestureRecognizerDelegate>(this))`.
template <class Interface, class T>
std::weak_ptr<Interface> weakAs(T* object) {
  return std::shared_ptr<Interface>(object->shared_from_this(), static_cast<Interface*>(object));
}

}  // namespace ui
