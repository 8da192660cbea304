#include "services/telephone.h"

#include "base/log.h"

namespace services {

bool DesktopURLOpener::openWebPage(const std::string& url) {
  base::logLine("open web page: " + url);
  return RecordingURLOpener::openWebPage(url);
}

bool DesktopURLOpener::call(const std::string& number) {
  base::logLine("call " + number);
  return RecordingURLOpener::call(number);
}

}  // namespace services
