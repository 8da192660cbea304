#include "services/telephone.h"

#include "base/log.h"

namespace services {

bool DesktopURLOpener::openWebPage(const std::string& url) {
  pages_.push_back(url);
  base::logLine("open web page: " + url);
  return true;
}

bool DesktopURLOpener::call(const std::string& number) {
  numbers_.push_back(number);
  base::logLine("call " + number);
  return true;
}

}  // namespace services
