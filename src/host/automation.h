#pragma once

#include <QEvent>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Session;
struct Key;

// One line of an automation script: a command word and the rest of the line.
struct Command {
  int line = 0;          // 1-based
  std::string text;      // the whole line, trimmed
  std::string verb;
  std::string argument;  // the rest of the line after the command word, trimmed
};

struct Script {
  std::vector<Command> commands;
  std::optional<std::string> error;  // the first line that is no command, and why
};

// Reads a script: one command per line; blank lines and lines starting with "#" are skipped. Every
// command is checked before any runs, so a typo fails at once instead of halfway through a tour.
Script parseScript(std::string_view text);

// Runs a script against the live application of a session, one command at a time, printing
// "ok LINE" for each. On the first failure it prints the line, the reason, the top screen and the
// visible texts, and stops. Returns the process's exit status: 0 when every command passed, else 1.
//
// Commands (TEXT is the rest of the line):
//   tab N | tab TITLE        select a tab by index (0-4) or title
//   tap TEXT                 tap the first visible, enabled view showing exactly TEXT
//   tap-at X Y               tap a point of the screen, in points
//   click TEXT               a real mouse click on the window where the first visible TEXT is drawn
//   double-tap TEXT          click TEXT twice, 0.15 s apart, at the same point, as a desktop member does
//   double-tap-at X Y        the same at a point of the screen, in points
//   type TEXT                type into the input being edited
//   type-sms NUMBER          type the code of the last SMS to NUMBER that the sandbox printed on its
//                            console, read from the copy the end-to-end runner keeps at the path in
//                            $QUILL_SANDBOX_CONSOLE (waits up to 10 s for it), as a member reads it
//   stop-sandbox             the end-to-end runner stops the sandbox, so the servers are unreachable
//                            from then on; asked through the file $QUILL_SANDBOX_STOP names, which the
//                            runner removes once the sandbox has ended (waits up to 30 s for that)
//   other-device JSON        the member's other device sends a request past this client: the runner
//                            posts {"path", "fields"} to the sandbox (signed) and, with "pay": true,
//                            marks the order its reply names paid; asked through the file
//                            $QUILL_SANDBOX_REQUEST names, which the runner removes once done (waits up
//                            to 30 s for that)
//   keys TEXT                each character as a real key press, with its text, to the focused widget
//   key NAME                 a real key press, with the text it types, to the focused widget: Tab,
//                            Backtab, Enter, KeypadEnter, Escape, Up, Down, Left, Right, Ctrl+A to Ctrl+Z
//   back                     tap the navigation bar's back button
//   scroll DY                scroll the topmost scroll view by DY points
//   pull | pull-up           drag the topmost list down at its top (refresh), or up at its end (more)
//   wait SECONDS             let the application run
//   wait-text TEXT           wait up to 10 s for TEXT to be visible
//   wait-text-for SECONDS TEXT
// The bounds of the waits (not `wait`) are scaled by base::testWaitScale().
//   expect TEXT | expect-not TEXT
//   expect-screen NAME       the top screen's class name or title
//   open-url URL             the system opens the application with a URL
//   push JSON                a remote notification arrives
//   shot NAME                write NAME.png (750 x 1334) into the shots folder
//   dump                     print the top screen and the visible texts
class Automation {
 public:
  Automation(Session& session, std::filesystem::path shotsDir, std::ostream& out);
  int run(const Script& script);

  static constexpr double kWaitTextTimeout = 10;
  static constexpr double kStopSandboxTimeout = 30;

 private:
  // Runs one command; false with the reason in failure_.
  bool execute(const Command& command);
  bool fail(std::string reason);
  void printScreen();
  // Waits up to `seconds` for something another process does (the end-to-end runner's files), looking
  // every 50 ms: nothing in the application wakes its loop when that changes.
  bool waitForOutside(const std::function<bool()>& cond, double seconds);
  // Real input as the window system gives it to the window.
  void sendToWindow(QEvent& event);
  void pressKey(const Key& key);

  Session& session_;
  std::filesystem::path shotsDir_;
  std::ostream& out_;
  std::string failure_;
};

}  // namespace host
