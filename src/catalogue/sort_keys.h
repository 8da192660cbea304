#pragma once

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// The goods lists' four sort segments and the key each sends: none, "renqi", "number", then "minmoney"
// and "maxmoney" in turn on each choice of the price segment (the direction survives other choices).
struct SortKeys {
  std::optional<std::string> sortStr;  // absent until a segment is chosen
  bool sortPriceBool = false;          // the next price choice sorts downwards

  static std::vector<std::string> titles() { return {"全部", "人气", "销量", "价格"}; }

  // Sets the key of the segment; an index beyond the four leaves it.
  void choose(int index) {
    switch (index) {
      case 0: sortStr = ""; break;
      case 1: sortStr = "renqi"; break;
      case 2: sortStr = "number"; break;
      case 3:
        sortStr = sortPriceBool ? "maxmoney" : "minmoney";
        sortPriceBool = !sortPriceBool;
        break;
      default: break;
    }
  }
};

// "Selected index %ld (via UIControlEventValueChanged)".
std::string selectedIndexLogLine(int index);

}  // namespace catalogue
