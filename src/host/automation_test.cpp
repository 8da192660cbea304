/*
 * Tests the script parser on its own, then runs scripts against the demo application through a
 * Session. The AutomateDemo fixture launches the demo delegate once per test. Each run() clears
 * the output and builds a fresh Automation over the same session, so screens and texts left by one
 * run are still there for the next. The checks read the printed "ok" lines and failure reports,
 * the exit status, and the screen the driver reports afterwards.
 */
#include "host/automation.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "host/demo/demo_delegate.h"
#include "host/session.h"

namespace host {
namespace {

TEST(ParseScript, SkipsCommentsAndBlankLinesAndKeepsTheRestOfTheLine) {
  Script s = parseScript("# a tour\n\n  tap 查看 详情  \r\nwait-text-for 2.5 通知：已发货\ntab 0\n   # indented comment\ndump");
  ASSERT_FALSE(s.error) << *s.error;
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].verb, "tap");
  EXPECT_EQ(s.commands[0].argument, "查看 详情");
  EXPECT_EQ(s.commands[1].argument, "2.5 通知：已发货");
  EXPECT_EQ(s.commands[3].line, 7);
}

TEST(ParseScript, RejectsABadLineBeforeAnythingRuns) {
  // Each message only has to occur somewhere in the error, since find is used. "1e999" overflows a
  // double, so it counts as no number.
  const std::pair<const char*, const char*> cases[] = {
      {"tap 好\nfly away", "line 2: fly away: unknown command \"fly\""},
      {"tap", "tap needs a text"},
      {"back now", "back takes no argument"},
      {"wait -1", "0 or more"},
      {"wait soon", "wait needs a number"},
      {"tap-at 10", "two numbers"},
      {"wait-text-for 3", "SECONDS and a text"},
      {"wait-text-for -2 好", "SECONDS and a text"},
      {"push [1, 2]", "JSON object"},
      {"shot ../escape", "file name"},
      {"shot .hidden", "file name"},
      {"scroll 1e999", "needs a number"},
      {"key Space", "key needs one of"},
  };
  for (auto [text, message] : cases) {
    Script s = parseScript(text);
    ASSERT_TRUE(s.error) << text;
    EXPECT_NE(s.error->find(message), std::string::npos) << *s.error;
  }
}

class AutomateDemo : public ::testing::Test {
 protected:
  void SetUp() override { session_.launch(std::make_shared<demo::DemoDelegate>()); }

  int run(const std::string& script) {
    // Clearing the stream makes each run's output stand alone for the exact comparisons below.
    out_.str({});
    return Automation(session_, shots_, out_).run(parseScript(script));
  }

  Session session_;
  std::ostringstream out_;
  // The process id keeps test processes running at the same time from sharing a shots folder.
  std::filesystem::path shots_ = std::filesystem::temp_directory_path() / ("quill-host-shots-" + std::to_string(::getpid()));
};

TEST_F(AutomateDemo, APassingScriptPrintsEachLineAndWritesItsShots) {
  // Removing the folder first means a home.png left by an earlier run cannot satisfy the size
  // check.
  std::filesystem::remove_all(shots_);
  EXPECT_EQ(run("expect 欢迎来到 Quillmax\ntap 查看详情\nexpect-screen DetailVC\nback\nopen-url quillmax-demo://pay?ok=1\n"
                "expect 已打开 quillmax-demo://pay?ok=1\nshot home"), 0) << out_.str();
  EXPECT_EQ(out_.str(),
            "ok expect 欢迎来到 Quillmax\nok tap 查看详情\nok expect-screen DetailVC\nok back\n"
            "ok open-url quillmax-demo://pay?ok=1\nok expect 已打开 quillmax-demo://pay?ok=1\nok shot home\n");
  QImage shot((shots_ / "home.png").c_str());
  EXPECT_EQ(shot.size(), QSize(750, 1334));
  std::filesystem::remove_all(shots_);
}

TEST_F(AutomateDemo, AFailingExpectStopsWithTheReasonAndTheScreen) {
  EXPECT_EQ(run("expect 首页\nexpect 没有的文字\ntap 查看详情"), 1);
  std::string out = out_.str();
  // rfind with start 0 returning 0 checks that the output begins with this text.
  EXPECT_EQ(out.rfind("ok expect 首页\nfailed: expect 没有的文字 (line 2)\nreason: \"没有的文字\" is not visible\n"
                      "screen: HomeVC \"首页\"\ntexts: \"欢迎来到 Quillmax\"", 0), 0u) << out;
  EXPECT_EQ(out.find("ok tap"), std::string::npos) << "nothing runs after a failure";
  // Neither the failed expect nor the skipped tap moved the application off its home screen.
  EXPECT_EQ(session_.driver().topClassName(), "HomeVC");
}

TEST_F(AutomateDemo, TapOnAMissingTextFails) {
  EXPECT_EQ(run("tap 不存在的按钮"), 1);
  EXPECT_NE(out_.str().find("reason: no tappable \"不存在的按钮\""), std::string::npos) << out_.str();
}

TEST_F(AutomateDemo, OpenUrlReachesTheDelegateAndFailsWhenItIsRefused) {
  EXPECT_EQ(run("open-url quillmax-demo://order?id=9\nwait-text-for 1 已打开 quillmax-demo://order?id=9"), 0) << out_.str();
  EXPECT_EQ(run("open-url https://example.com/other"), 1);
  EXPECT_NE(out_.str().find("did not take the URL"), std::string::npos);
}

// A text that is part of a longer label: found by the part, and a part that is shown fails expect-not.
TEST_F(AutomateDemo, ExpectContainingLooksInsideEachVisibleText) {
  EXPECT_EQ(run("open-url quillmax-demo://order?id=9\nwait-text-for 1 已打开 quillmax-demo://order?id=9\n"
                "expect-containing order?id=9\nexpect-not-containing order?id=8"),
            0)
      << out_.str();
  // This run sees the label that the first run's open-url left on screen.
  EXPECT_EQ(run("expect-not-containing quillmax-demo"), 1);
  EXPECT_NE(out_.str().find("\"已打开 quillmax-demo://order?id=9\" is visible"), std::string::npos) << out_.str();
  EXPECT_EQ(run("expect-containing 不存在"), 1);
}

TEST_F(AutomateDemo, WaitTextGivesUpAfterItsTime) {
  EXPECT_EQ(run("wait-text-for 0.2 永远不会出现"), 1);
  EXPECT_NE(out_.str().find("did not appear within 0.2 s"), std::string::npos) << out_.str();
}

// The end-to-end runner removes the file once it has stopped the sandbox (here half a second after it
// appeared, when the application has long been idle): the script goes on then, not at the command's
// bound.
TEST_F(AutomateDemo, StopSandboxGoesOnOnceTheRunnerHasStoppedTheSandbox) {
  std::filesystem::create_directories(shots_);
  const std::filesystem::path request = shots_ / "stop-sandbox";
  ::setenv("QUILL_SANDBOX_STOP", request.c_str(), 1);
  std::atomic<bool> over{false};
  // Stands in for the end-to-end runner: it polls every 5 ms for the request file, then removes it
  // 500 ms later. The `over` flag lets it quit if the file never appears, so join() cannot hang.
  std::thread runner([&] {
    while (!over && !std::filesystem::exists(request)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::filesystem::remove(request);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run("stop-sandbox\nexpect 欢迎来到 Quillmax"), 0) << out_.str();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  over = true;
  runner.join();
  ::unsetenv("QUILL_SANDBOX_STOP");
  std::filesystem::remove_all(shots_);
  // Finishing in under half the 30 s bound shows the command went on when the file was removed,
  // not at its timeout.
  EXPECT_LT(took.count(), Automation::kStopSandboxTimeout / 2);
}

TEST_F(AutomateDemo, TypeSaysWhyItCannot) {
  EXPECT_EQ(run("type 你好"), 1);
  EXPECT_NE(out_.str().find("nothing is being edited"), std::string::npos) << out_.str();
}

TEST_F(AutomateDemo, ClicksAndKeysAreRealInputToTheWindow) {
  // The widget is shown so that clicks and key presses arrive at a real window, where click finds
  // each text by where it is drawn.
  session_.widget().show();
  EXPECT_EQ(run("click 点我\nexpect 点击 1 次\nclick 请输入手机号\nkeys 13x8\nkey Enter\nexpect 手机号 138"), 0) << out_.str();
  EXPECT_EQ(run("click 没有这段文字"), 1);
}

}  // namespace
}  // namespace host
