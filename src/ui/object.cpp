/*
 * Takes the dynamic class from typeid and drops its namespaces.
 */
#include "ui/object.h"

namespace ui {

std::string Object::className() const { return unqualifiedClassName(typeid(*this)); }

}  // namespace ui
