#pragma once

#include <string>

#include "ui/application.h"

namespace services {

// Where the desktop sends the URLs the program opens. A desktop cannot place a call, so a number is
// written on the console and kept; a web page's address likewise. It never starts another program.
class DesktopURLOpener final : public ui::RecordingURLOpener {
 public:
  bool openWebPage(const std::string& url) override;
  bool call(const std::string& number) override;
};

}  // namespace services
