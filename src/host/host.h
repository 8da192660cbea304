#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application.h"

namespace host {

using DelegateFactory = std::function<std::shared_ptr<ui::ApplicationDelegate>()>;

// The program's entry: parses the flags, starts the application with the delegate the factory makes
// (after the host is up, so the delegate can use it) and runs until the window closes. Returns the
// exit status.
//
//   quillmax                              the window
//   quillmax --automate FILE [--shots DIR] runs an automation script (see automation.h); exit 0 when it
//                                          passed, 1 when a command failed
//   quillmax --screenshot FILE             renders the first screen after launch into FILE (PNG) and exits
//
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the two batch modes render offscreen.
int run(int argc, char** argv, const DelegateFactory& makeDelegate);

struct Options {
  std::optional<std::string> automate;    // script file
  std::optional<std::string> shots;       // folder for the script's shots
  std::optional<std::string> screenshot;  // picture file
  bool help = false;
};

struct ParsedOptions {
  std::optional<Options> options;
  std::string error;  // when options is empty
};

// The host's flags; anything else is an error.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace host
