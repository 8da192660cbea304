/*
 * Plays a line-based script against a running Session, through its test driver and through real Qt
 * key and mouse events sent to the window. parseScript checks every line against the table of
 * verbs and argument kinds and stops at the first bad one, so execute dereferences parsed numbers
 * and key names without checking. run executes the commands in order, settling after each and
 * printing "ok" lines. On the first failure it prints the reason kept in failure_ and the visible
 * screen, then returns 1. Some commands trade files with an outside runner, named by environment
 * variables, while the event loop keeps turning.
 */
#include "host/automation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "base/wait_scale.h"
#include "host/session.h"
#include "ui/scroll_view.h"
#include "ui/window.h"

namespace host {

// A key as the window system delivers it: Qt's key, the modifiers and the text the key types.
struct Key {
  // Qt::Key_unknown for characters that have no key of their own.
  int code;
  Qt::KeyboardModifiers modifiers;
  // What the event inserts into a text input; empty for arrows and Backtab.
  QString text;
};

namespace {

// Only ASCII whitespace is removed; the unsigned char cast keeps isspace defined for bytes of
// UTF-8 text.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<double> number(std::string_view text) {
  std::string s(trimmed(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole trimmed text must be consumed and the value finite: "2.5" passes, while "2.5s",
  // "inf" and "1e999" are refused.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> firstWord(std::string_view text) {
  text = trimmed(text);
  size_t space = 0;
  while (space < text.size() && !std::isspace(static_cast<unsigned char>(text[space]))) ++space;
  // "  tap  OK button " gives {"tap", "OK button"}; with no whitespace the rest is empty.
  return {std::string(text.substr(0, space)), std::string(trimmed(text.substr(space)))};
}

// One to three digits count as an index, so "tab 2" selects by position while "tab 2024" or any
// word goes to the driver as text.
bool isIndex(const std::string& s) {
  return !s.empty() && s.size() < 4 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A picture's name becomes a file name in the shots folder: nothing that climbs out of it or hides.
bool safeShotName(const std::string& name) {
  if (name.empty() || name.front() == '.' || name.size() > 100) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    // Bytes from 0x80 up are allowed so UTF-8 names pass; '/' and '\' are not allowed, and a
    // leading dot is refused, so ".." cannot be a whole name.
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c >= 0x80;
  });
}

// The code in the last SMS to `number` that the sandbox printed on its console ("SMS to NUMBER: TEXT",
// the text's first run of four or more digits), read from the console's copy at `file`.
std::optional<std::string> lastSmsCode(const std::filesystem::path& file, const std::string& number) {
  std::ifstream in(file);
  std::string line;
  std::optional<std::string> code;
  const std::string head = "SMS to " + number + ": ";
  // Every matching line to the end of the file is read, so a later SMS's code replaces an earlier
  // one.
  while (std::getline(in, line)) {
    if (!line.starts_with(head)) continue;
    std::string digits;
    // i runs one past the end, and i == size counts as a non-digit, so a code ending the line is
    // still taken. In "code 12, use 482913", the "12" is dropped as too short and "482913" is
    // kept.
    for (size_t i = head.size(); i <= line.size(); ++i) {
      if (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        digits += line[i];
      } else if (digits.size() >= 4) {
        code = digits;
        break;
      } else {
        digits.clear();
      }
    }
  }
  return code;
}

enum class Arg { None, Text, Number, Point, SecondsAndText, Json, ShotName, Key };

// The keys `key` presses by name, and Ctrl+A to Ctrl+Z.
std::optional<Key> namedKey(std::string_view name) {
  // Backtab is sent with Shift, as Shift+Tab produces it; keys that type nothing carry no text.
  static const std::map<std::string, Key, std::less<>> table = {
      {"Tab", {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")}},
      {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier, {}}},
      {"Enter", {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")}},
      {"KeypadEnter", {Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")}},
      {"Escape", {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")}},
      {"Up", {Qt::Key_Up, Qt::NoModifier, {}}},
      {"Down", {Qt::Key_Down, Qt::NoModifier, {}}},
      {"Left", {Qt::Key_Left, Qt::NoModifier, {}}},
      {"Right", {Qt::Key_Right, Qt::NoModifier, {}}},
  };
  if (auto it = table.find(name); it != table.end()) return it->second;
  if (name.size() == 6 && name.starts_with("Ctrl+") && std::isupper(static_cast<unsigned char>(name[5]))) {
    // Ctrl+C gives letter 2, so Qt::Key_C with Control and the text "\x03".
    const int letter = name[5] - 'A';
    return Key{Qt::Key_A + letter, Qt::ControlModifier, QString(QChar(letter + 1))};  // the control character
  }
  return std::nullopt;
}

// The key that types a character: Latin-1 characters have their own keys (a capital with Shift).
Key characterKey(QChar c) {
  // Control characters and anything past Latin-1, such as Chinese text, get Key_unknown and travel
  // only as text.
  if (c.unicode() < 0x20 || c.unicode() > 0xff) return {Qt::Key_unknown, Qt::NoModifier, QString(c)};
  // Qt's codes for Latin-1 keys equal the upper-case character: "a" is Key_A, and "A" is Key_A
  // with Shift.
  return {int(c.toUpper().unicode()), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c)};
}

const std::map<std::string, Arg, std::less<>>& commandTable() {
  // A verb missing from this table is rejected by parseScript, even if execute has a branch for
  // it.
  static const std::map<std::string, Arg, std::less<>> table = {
      {"tab", Arg::Text},          {"tap", Arg::Text},          {"tap-at", Arg::Point},
      {"double-tap", Arg::Text},   {"double-tap-at", Arg::Point},
      {"type", Arg::Text},         {"back", Arg::None},         {"scroll", Arg::Number},
      {"pull", Arg::None},         {"pull-up", Arg::None},      {"wait", Arg::Number},
      {"wait-text", Arg::Text},    {"wait-text-for", Arg::SecondsAndText},
      {"expect", Arg::Text},       {"expect-not", Arg::Text},   {"expect-screen", Arg::Text},
      {"expect-containing", Arg::Text}, {"expect-not-containing", Arg::Text},
      {"open-url", Arg::Text},     {"push", Arg::Json},         {"shot", Arg::ShotName},
      {"dump", Arg::None},         {"click", Arg::Text},        {"key", Arg::Key},
      {"keys", Arg::Text},         {"type-sms", Arg::Text},     {"stop-sandbox", Arg::None},
      {"other-device", Arg::Json}, {"server-change", Arg::Json},
  };
  return table;
}

// Why the argument does not suit the command; empty when it does.
std::string checkArgument(const Command& c, Arg kind) {
  const std::string& a = c.argument;
  switch (kind) {
    case Arg::None: return a.empty() ? "" : c.verb + " takes no argument";
    case Arg::Text: return a.empty() ? c.verb + " needs a text" : "";
    case Arg::Number: {
      auto v = number(a);
      if (!v) return c.verb + " needs a number";
      // Only wait refuses a negative number; scroll takes one as given.
      if (c.verb == "wait" && *v < 0) return "wait needs a number of seconds, 0 or more";
      return "";
    }
    case Arg::Point: {
      auto [x, y] = firstWord(a);
      // The second word is the rest of the line, so "tap-at 10 20 30" fails on "20 30".
      return number(x) && number(y) ? "" : c.verb + " needs two numbers: X Y";
    }
    case Arg::SecondsAndText: {
      auto [seconds, text] = firstWord(a);
      auto v = number(seconds);
      // "wait-text-for 5 Order paid" waits 5 seconds for "Order paid".
      return v && *v >= 0 && !text.empty() ? "" : "wait-text-for needs SECONDS and a text";
    }
    case Arg::Json: {
      // Parsed without exceptions: malformed text gives a discarded value, which is not an object.
      auto json = nlohmann::json::parse(a, nullptr, false);
      return json.is_object() ? "" : c.verb + " needs a JSON object";
    }
    case Arg::ShotName:
      return safeShotName(a) ? "" : "shot needs a file name of letters, digits, '-', '_' and '.'";
    case Arg::Key:
      return namedKey(a) ? "" : "key needs one of Tab, Backtab, Enter, KeypadEnter, Escape, Up, Down, Left, Right, Ctrl+A to Ctrl+Z";
  }
  return "";
}

}  // namespace

Script parseScript(std::string_view text) {
  Script script;
  int lineNumber = 0;
  // Runs while pos <= size so that a last line without '\n' is read; a text ending in '\n' yields
  // one more, empty, line that is skipped. A '\r' before '\n' is removed by trimming.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    // Skipped lines still count, so reported line numbers match the file.
    if (line.empty() || line.front() == '#') continue;
    Command c;
    c.line = lineNumber;
    c.text = std::string(line);
    std::tie(c.verb, c.argument) = firstWord(line);
    auto it = commandTable().find(c.verb);
    std::string problem = it == commandTable().end() ? "unknown command \"" + c.verb + "\"" : checkArgument(c, it->second);
    if (!problem.empty()) {
      script.error = "line " + std::to_string(lineNumber) + ": " + c.text + ": " + problem;
      // The commands gathered so far stay in the script, but run refuses any script with an error.
      return script;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

// ---------------------------------------------------------------- running

Automation::Automation(Session& session, std::filesystem::path shotsDir, std::ostream& out)
    : session_(session), shotsDir_(std::move(shotsDir)), out_(out) {}

int Automation::run(const Script& script) {
  if (script.error) {
    out_ << "failed: " << *script.error << "\n";
    return 1;
  }
  // Transitions pending from launch finish before the first command looks at the screen.
  session_.settleTransitions();
  for (const Command& command : script.commands) {
    bool passed = execute(command);
    // Settled whether or not the command passed, so the screen printed on failure shows its
    // effects.
    session_.settle();
    if (!passed) {
      out_ << "failed: " << command.text << " (line " << command.line << ")\n";
      out_ << "reason: " << failure_ << "\n";
      printScreen();
      out_.flush();
      return 1;
    }
    out_ << "ok " << command.text << "\n";
    out_.flush();
  }
  return 0;
}

void Automation::sendToWindow(QEvent& event) {
  QWidget& widget = session_.widget();
  // Events go to the native window when there is one, so Qt delivers them as it does real input;
  // without one they go to the widget itself. Settling after each event lets a press be processed
  // before its release is sent.
  if (QWindow* window = widget.windowHandle()) {
    QCoreApplication::sendEvent(window, &event);
  } else {
    QCoreApplication::sendEvent(&widget, &event);
  }
  session_.settle();
}

void Automation::pressKey(const Key& key) {
  QKeyEvent press(QEvent::KeyPress, key.code, key.modifiers, key.text);
  sendToWindow(press);
  QKeyEvent release(QEvent::KeyRelease, key.code, key.modifiers, key.text);
  sendToWindow(release);
}

bool Automation::fail(std::string reason) {
  // Keeps only the latest reason and returns false, so a branch can end with "return fail(...)".
  failure_ = std::move(reason);
  return false;
}

void Automation::printScreen() {
  ui::testing::Driver& d = session_.driver();
  out_ << "screen: " << d.topClassName();
  if (auto title = d.topTitle(); title && !title->empty()) out_ << " \"" << *title << "\"";
  out_ << "\ntexts:";
  for (const auto& text : d.visibleTexts()) out_ << " \"" << text << "\"";
  out_ << "\n";
}

namespace {

// The frontmost visible scroll view of the key window, preferring one that scrolls vertically.
std::shared_ptr<ui::ScrollView> topmostScrollView(ui::testing::Driver& d) {
  ui::Window* window = d.keyWindow();
  if (!window) return nullptr;
  std::shared_ptr<ui::ScrollView> any, vertical;
  std::function<void(ui::View&)> visit = [&](ui::View& v) {
    if (v.isHidden()) return;
    // A scroll view counts only if scrolling is enabled and the driver sees it as visible; hidden
    // views are skipped with their whole subtree.
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(&v); scroll && scroll->isScrollEnabled() && d.isVisible(v)) {
      auto shared = ui::shared(scroll);
      any = shared;
      // Vertical means there is an offset range to scroll through, or the view bounces vertically
      // even without one, so a short list that bounces can still be pulled.
      if (scroll->maximumContentOffset().y > scroll->minimumContentOffset().y || scroll->alwaysBounceVertical()) {
        vertical = shared;
      }
    }
    for (auto& child : v.subviews()) visit(*child);
  };
  visit(*window);
  return vertical ? vertical : any;
}

}  // namespace

bool Automation::waitForOutside(const std::function<bool()>& cond, double seconds) {
  QTimer look;  // its ticks wake the loop
  look.start(std::chrono::milliseconds(50));
  // The limit goes through base::scaledWait, as the waits for text do.
  return session_.runUntil(cond, base::scaledWait(seconds));
}

bool Automation::execute(const Command& c) {
  ui::testing::Driver& d = session_.driver();
  const std::string& a = c.argument;
  auto check = [&](bool ok) { return ok ? true : fail(d.lastFailure()); };

  if (c.verb == "tab") return check(isIndex(a) ? d.selectTab(std::stoul(a)) : d.selectTab(a));
  if (c.verb == "tap") return check(d.tapText(a));
  // Runs the event loop for the driver's double-click gap, so the application keeps working
  // between the two clicks.
  auto gap = [&] { session_.runUntil([] { return false; }, d.kDoubleClickGap); };
  if (c.verb == "double-tap") return check(d.doubleTapText(a, gap));
  if (c.verb == "back") return check(d.tapBack());
  if (c.verb == "tap-at" || c.verb == "double-tap-at") {
    auto [xs, ys] = firstWord(a);
    // parseScript accepted two numbers here, so both dereferences have values.
    ui::Point p{*number(xs), *number(ys)};
    ui::Window* window = d.keyWindow();
    if (!window) return fail("there is no key window");
    if (!window->bounds().contains(p)) return fail("the point is outside the screen");
    if (c.verb == "tap-at") {
      d.click(p, false);
    } else {
      d.doubleClick(p, gap);
    }
    return true;
  }
  if (c.verb == "click") {
    // A real click of the window's mouse, where a tap on the text would land.
    auto at = d.tapPointOfText(a);
    if (!at) return fail(d.lastFailure());
    // The driver's point is mapped through the canvas into window coordinates so the real mouse
    // event lands on the same spot.
    QPointF p = session_.widget().canvas().toWindow(*at);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, p, session_.widget().mapToGlobal(p), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      sendToWindow(event);
    }
    return true;
  }
  // Keys of the real keyboard, to whatever has the window's focus.
  if (c.verb == "key") {
    // namedKey has a key for this name, since parseScript refused any other.
    pressKey(*namedKey(a));
    return true;
  }
  if (c.verb == "keys") {
    // Each character is one press and release; a character outside the Basic Multilingual Plane is
    // two QChars and so two presses.
    for (QChar ch : QString::fromStdString(a)) pressKey(characterKey(ch));
    return true;
  }
  if (c.verb == "type") {
    // type and type-sms go through the driver, which needs a field being edited, unlike key and
    // keys.
    if (!d.editingInput()) return fail("nothing is being edited: tap a text field first");
    return check(d.typeText(a));
  }
  if (c.verb == "type-sms") {
    if (!d.editingInput()) return fail("nothing is being edited: tap a text field first");
    const char* console = std::getenv("QUILL_SANDBOX_CONSOLE");
    if (!console || !*console) return fail("no sandbox console: QUILL_SANDBOX_CONSOLE names none");
    std::optional<std::string> code;
    // The console file is read again on each pass until a code appears or kWaitTextTimeout,
    // scaled, runs out.
    waitForOutside([&] { return (code = lastSmsCode(console, a)).has_value(); }, kWaitTextTimeout);
    if (!code) return fail("the sandbox printed no SMS to " + a);
    return check(d.typeText(*code));
  }
  if (c.verb == "stop-sandbox") {
    // The runner stops the sandbox when this file appears and removes it once the sandbox has ended.
    const char* request = std::getenv("QUILL_SANDBOX_STOP");
    if (!request || !*request) return fail("no end-to-end runner: QUILL_SANDBOX_STOP names no file");
    // An empty file is the whole request; its removal by the runner is the only answer awaited.
    if (!std::ofstream(request)) return fail(std::string("cannot write ") + request);
    if (waitForOutside([&] { return !std::filesystem::exists(request); }, kStopSandboxTimeout)) return true;
    return fail("the runner did not stop the sandbox within " + std::to_string(int(kStopSandboxTimeout)) + " s");
  }
  if (c.verb == "other-device" || c.verb == "server-change") {
    // The runner sends the request (a server change goes to the sandbox's control routes) and removes
    // this file once it is answered.
    const char* request = std::getenv("QUILL_SANDBOX_REQUEST");
    if (!request || !*request) return fail("no end-to-end runner: QUILL_SANDBOX_REQUEST names no file");
    // Written whole before it has its name, so the runner never reads half of it.
    std::string part = std::string(request) + ".part";
    // A server change is wrapped as {"control": object}; an other-device request is sent as
    // written. Parsing again does not throw here, since parseScript already parsed the text as an
    // object.
    std::string sent = c.verb == "server-change" ? nlohmann::json{{"control", nlohmann::json::parse(a)}}.dump() : a;
    if (!(std::ofstream(part) << sent)) return fail("cannot write " + part);
    std::error_code ec;
    // The error_code overload reports a failed rename instead of throwing.
    std::filesystem::rename(part, request, ec);
    if (ec) return fail(std::string("cannot write ") + request);
    if (waitForOutside([&] { return !std::filesystem::exists(request); }, kStopSandboxTimeout)) return true;
    return fail("the runner did not send the " + std::string(c.verb == "server-change" ? "server change" : "other device's request") + " within " +
                std::to_string(int(kStopSandboxTimeout)) + " s");
  }
  if (c.verb == "scroll" || c.verb == "pull" || c.verb == "pull-up") {
    auto scroll = topmostScrollView(d);
    if (!scroll) return fail("no scroll view is visible");
    if (c.verb == "scroll") {
      d.scroll(*scroll, *number(a));
    } else if (c.verb == "pull") {
      // The pull starts at the top of the content, as a member scrolls back up first.
      d.scroll(*scroll, scroll->minimumContentOffset().y - scroll->contentOffset().y);
      d.pullToRefresh(*scroll);
    } else {
      d.pullUpToLoadMore(*scroll);
    }
    return true;
  }
  if (c.verb == "wait") {
    // Unlike the waits for text, this wait is not scaled.
    session_.runUntil([] { return false; }, *number(a));
    return true;
  }
  if (c.verb == "wait-text" || c.verb == "wait-text-for") {
    double seconds = kWaitTextTimeout;
    std::string text = a;
    if (c.verb == "wait-text-for") {
      auto [s, rest] = firstWord(a);
      seconds = *number(s);
      text = rest;
    }
    // The time limit goes through base::scaledWait, while the message gives the seconds as
    // written, adding " x 3" when the test wait scale is 3.
    if (session_.runUntil([&] { return d.isTextVisible(text); }, base::scaledWait(seconds))) return true;
    std::string scale = base::testWaitScale() == 1 ? "" : " x " + QString::number(base::testWaitScale()).toStdString();
    return fail("\"" + text + "\" did not appear within " + QString::number(seconds).toStdString() + " s" + scale);
  }
  if (c.verb == "expect") return d.isTextVisible(a) ? true : fail("\"" + a + "\" is not visible");
  if (c.verb == "expect-not") return d.isTextVisible(a) ? fail("\"" + a + "\" is visible") : true;
  if (c.verb == "expect-containing" || c.verb == "expect-not-containing") {
    // A text shown as part of a longer one, such as a cart row's name in the label that also holds its
    // price and shop.
    auto texts = d.visibleTexts();
    auto holding = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(a) != std::string::npos; });
    bool shown = holding != texts.end();
    if (c.verb == "expect-containing") return shown ? true : fail("no visible text holds \"" + a + "\"");
    return shown ? fail("\"" + *holding + "\" is visible") : true;
  }
  if (c.verb == "expect-screen") {
    // Either the top screen's class name or its title may match.
    if (d.topClassName() == a || d.topTitle() == a) return true;
    return fail("the top screen is " + d.topClassName() + ", not " + a);
  }
  if (c.verb == "open-url") return d.openURL(a) ? true : fail("the application did not take the URL");
  if (c.verb == "push") {
    d.receiveRemoteNotification(nlohmann::json::parse(a));
    return true;
  }
  if (c.verb == "shot") {
    std::error_code ec;
    std::filesystem::create_directories(shotsDir_, ec);
    // "shot home" writes home.png; a folder that could not be created shows up as a failed save.
    std::filesystem::path file = shotsDir_ / (a + ".png");
    if (!session_.screenshot().save(QString::fromStdString(file.string()), "PNG")) {
      return fail("cannot write " + file.string());
    }
    return true;
  }
  if (c.verb == "dump") {
    printScreen();
    return true;
  }
  return fail("unknown command");
}

}  // namespace host
