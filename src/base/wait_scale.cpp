/*
 * The lambda runs once, at the first call; text with trailing characters such as "2x", or outside
 * 1 to 100, yields 1.
 */
#include "base/wait_scale.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace base {

double testWaitScale() {
  static const double scale = [] {
    const char* text = std::getenv("QUILL_TEST_WAIT_SCALE");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(value) || value < 1 || value > 100) return 1.0;
    return value;
  }();
  return scale;
}

}  // namespace base
