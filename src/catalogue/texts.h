#pragma once

#include <cstdio>
#include <string>

namespace catalogue {

// "￥12.50": a price in yuan with two decimals.
inline std::string priceText(double yuan) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "￥%.2f", yuan);
  return buffer;
}

}  // namespace catalogue
