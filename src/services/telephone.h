#pragma once

#include <string>
#include <vector>

#include "ui/application.h"

namespace services {

// Where the desktop sends the URLs the program opens. A desktop cannot place a call, so a number is
// written on the console and kept; a web page's address likewise. It never starts another program.
class DesktopURLOpener final : public ui::URLOpener {
 public:
  bool openWebPage(const std::string& url) override;
  bool call(const std::string& number) override;

  const std::vector<std::string>& webPages() const { return pages_; }
  const std::vector<std::string>& calls() const { return numbers_; }

 private:
  std::vector<std::string> pages_, numbers_;
};

}  // namespace services
