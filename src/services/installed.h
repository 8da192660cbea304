#pragma once

#include <memory>
#include <utility>

namespace services {

// The one implementation of a service the process uses. The program installs the desktop one at
// start-up; until something is installed (and in tests) the fake answers, so nothing leaves the
// process by accident. Main thread only.
template <class Interface, class Fallback>
class Installed {
 public:
  static Interface& get() {
    auto& current = slot();
    if (!current) current = std::make_shared<Fallback>();
    return *current;
  }
  // nullptr goes back to the fake.
  static void set(std::shared_ptr<Interface> service) { slot() = std::move(service); }

 private:
  static std::shared_ptr<Interface>& slot() {
    static std::shared_ptr<Interface> current;
    return current;
  }
};

}  // namespace services
