/*
 * Streams points, sizes and rectangles as parenthesised text so test failures can print them. A
 * rectangle prints its origin followed by its size.
 */
#include "ui/geometry.h"

#include <ostream>

namespace ui {

std::ostream& operator<<(std::ostream& out, Point p) { return out << "(" << p.x << ", " << p.y << ")"; }
std::ostream& operator<<(std::ostream& out, Size s) { return out << "(" << s.width << " x " << s.height << ")"; }
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

}  // namespace ui
