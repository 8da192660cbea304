#pragma once

#include <memory>
#include <string>

#include "ui/application.h"

namespace services {

// Where the desktop sends the URLs the program opens. A desktop cannot place a call: as the phone
// asks before it dials, an alert "呼叫 <number>" offers "取消" and "呼叫", and "呼叫" writes the number
// on the console and keeps it. A web page's address is written and kept likewise. It never starts
// another program.
class DesktopURLOpener final : public ui::RecordingURLOpener, public std::enable_shared_from_this<DesktopURLOpener> {
 public:
  bool openWebPage(const std::string& url) override;
  bool call(const std::string& number) override;
};

}  // namespace services
