#pragma once

#include <string>
#include <typeinfo>

namespace base {

// The name of a class without its namespaces ("ui::NavigationController" -> "NavigationController");
// namespaces inside template arguments stay. Request groups and screen names use it.
std::string unqualifiedClassName(const std::type_info& type);

}  // namespace base
