/*
 * Tests CurlTransport against a loopback HTTP server, and RecordingTransport through a manually
 * clocked main loop. The fixture installs a fresh main run loop per test, and send starts one
 * request and spins that loop until the completion has run, checking that it ran on the test's own
 * thread. The tests cover form and multipart encoding, GET queries, failure kinds, timeouts and
 * cancelling. One death test ends a child process with a request still out and checks that the
 * workers stop before the exit takes the main run loop away.
 */
#include "base/http/curl_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "base/http/recording_transport.h"
#include "base/http/test_server.h"
#include "base/run_loop.h"
#include "base/wait_scale.h"

namespace base::http {
namespace {

// What runs last when the process exits: this file's statics are made before those of the libraries
// the tests link (the main run loop's among them), so they are destroyed after them.
struct LastAtExit {
  std::function<void()> run;
  ~LastAtExit() {
    // Outside the death test's child, run stays empty and nothing happens at exit.
    if (run) run();
  }
} lastAtExit;

struct CurlTransportTest : ::testing::Test {
  // Members are destroyed in reverse order, so transport goes before server, and both only after
  // TearDown has stopped the server and cleared the main loop.
  void SetUp() override { RunLoop::setMain(std::make_shared<RunLoop>(std::make_shared<RealClock>())); }
  void TearDown() override {
    server.stop();
    RunLoop::setMain(nullptr);
  }

  // Sends one request and runs the main loop until its completion has run there.
  Reply send(Request request) {
    std::optional<Reply> reply;
    std::thread::id ranOn;
    transport.start(std::move(request), [&](Reply r) {
      ranOn = std::this_thread::get_id();
      reply = std::move(r);
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return reply.has_value(); }, 10));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // With no completion, a failure is returned so the caller's checks fail instead of reading an
    // empty optional.
    return reply.value_or(failure("no completion"));
  }

  testing::LoopbackServer server;
  CurlTransport transport;
};

TEST_F(CurlTransportTest, PostsFormAndDecodesJSON) {
  std::string body, type;
  server.server().Post("/app/login", [&](const httplib::Request& req, httplib::Response& res) {
    body = req.body;
    type = req.get_header_value("Content-Type");
    res.set_content(R"({"status":"y","info":"登录成功"})", "text/html; charset=utf-8");
  });
  server.start();
  // The space and the characters &, =, + and % show how fields are percent-encoded.
  Request request{.url = server.url("app/login"), .fields = {{"mobile", "138 0000"}, {"password", "a&b=c+%"}}};
  Reply reply = send(request);
  ASSERT_TRUE(reply.ok()) << reply.error->message;
  EXPECT_EQ(reply.json["info"], "登录成功");
  // The body shows keys in byte order and a space as %20 rather than +.
  EXPECT_EQ(body, "mobile=138%200000&password=a%26b%3Dc%2B%25");
  EXPECT_EQ(type, "application/x-www-form-urlencoded");
}

TEST_F(CurlTransportTest, GetSendsFieldsAsQueryAndBytesRequestsTakeAnyType) {
  std::string query;
  server.server().Get("/img", [&](const httplib::Request& req, httplib::Response& res) {
    query = req.get_param_value("w") + "," + req.get_param_value("name") + "," + req.get_header_value("X-Token");
    res.set_content(std::string("\x89PNG\0\1", 6), "image/png");
  });
  server.start();
  Reply reply = send({.method = Method::GET,
                      .url = server.url("img?"),
                      .fields = {{"w", 100}, {"name", "中 文"}},
                      .headers = {{"X-Token", "t1"}},
                      .expect = Expect::bytes});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.body, std::string("\x89PNG\0\1", 6));
  EXPECT_EQ(query, "100,中 文,t1");
}

TEST_F(CurlTransportTest, MultipartCarriesFieldsAndTheFilePart) {
  httplib::MultipartFormDataMap files;
  server.server().Post("/app/imgupload", [&](const httplib::Request& req, httplib::Response& res) {
    files = req.files;
    res.set_content(R"({"status":"y","data":{"file_url":"u/1.jpg"}})", "application/json");
  });
  server.start();
  // The length argument keeps the embedded NUL, so all 16 bytes must arrive in the file part.
  std::string jpeg("\xff\xd8\xff\xe0 data \0 more", 16);
  Reply reply = send({.url = server.url("app/imgupload"),
                      .fields = {{"appid", "fajnj"}, {"sign", "S"}},
                      .files = {{"userfile", "aaa.jpg", "image/jpg", jpeg}}});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(files.count("appid") ? files.find("appid")->second.content : "", "fajnj");
  ASSERT_EQ(files.count("userfile"), 1u);
  auto file = files.find("userfile")->second;
  EXPECT_EQ(file.filename, "aaa.jpg");
  EXPECT_EQ(file.content_type, "image/jpg");
  EXPECT_EQ(file.content, jpeg);
}

TEST_F(CurlTransportTest, FailuresOfEveryKind) {
  server.server().Post("/500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"status":"y"})", "application/json");
  });
  server.server().Post("/plain", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"y"})", "text/plain");
  });
  server.server().Post("/notjson", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>oops</html>", "text/html");
  });
  server.start();
  // A 500 status, a text/plain type even around a JSON body, a non-JSON HTML body and an
  // unregistered path must each fail.
  for (const char* path : {"500", "plain", "notjson", "missing"}) {
    Reply reply = send({.url = server.url(path)});
    EXPECT_FALSE(reply.ok()) << path;
  }
  server.stop();
  // With the server stopped, the same port refuses the connection.
  EXPECT_FALSE(send({.url = server.url("500")}).ok());  // connection refused
}

TEST_F(CurlTransportTest, TimeOutAndCancel) {
  std::atomic<bool> release{false};
  server.server().Post("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // The handler holds the reply for up to 300 × 10 ms, or until release is set, so stopping the
    // server does not wait the full three seconds.
    for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content("{}", "application/json");
  });
  server.start();

  // A timeout of 0.2 becomes 200 ms for curl; matching "imed out" accepts either capitalisation of
  // curl's message.
  Reply timedOut = send({.url = server.url("slow"), .timeout = 0.2});
  EXPECT_FALSE(timedOut.ok());
  EXPECT_NE(timedOut.error->message.find("imed out"), std::string::npos) << timedOut.error->message;

  std::optional<Reply> cancelled;
  TaskId id = transport.start({.url = server.url("slow")}, [&](Reply r) { cancelled = std::move(r); });
  // The worker drains incoming before cancels on each pass, so the transfer is in running_ by the
  // time this cancel is handled.
  transport.cancel(id);
  // run finds no running transfer for this id and skips it, so nothing is called back.
  transport.cancel(id + 100);  // unknown ids are ignored
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return cancelled.has_value(); }, 5));
  EXPECT_EQ(cancelled->error->message, kCancelled);
  // Lets the slow handler return so TearDown's server.stop() is not held up.
  release = true;
}

// A clock that tells when the run loop that owns it has gone.
class TellingClock final : public Clock {
 public:
  explicit TellingClock(std::atomic<bool>& gone) : gone_(gone) {}
  // The run loop holds its clock by shared_ptr, so the flag flips once the loop, holding the last
  // reference, is destroyed.
  ~TellingClock() override { gone_ = true; }
  double now() const override { return RealClock().now(); }
  std::string deviceZone() const override { return "UTC"; }

 private:
  std::atomic<bool>& gone_;
};

// The program's end with a request out: its transport is made once and never destroyed (as the API
// client's), and the reply comes after the exit has taken the main run loop away.
[[noreturn]] void exitWithARequestOut() {
  // Statics, so the captureless lambda run at exit can reach them.
  static std::atomic<bool> loopGone{false}, arrived{false}, release{false};
  RunLoop::setMain(std::make_shared<RunLoop>(std::make_shared<TellingClock>(loopGone)));
  // Never deleted, like the transport below, so no destructor runs at exit and only
  // stopEveryWorker stops the worker.
  static auto* server = new testing::LoopbackServer;
  server->server().Post("/slow", [](const httplib::Request&, httplib::Response& res) {
    arrived = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content(R"({"status":"y"})", "application/json");
  });
  server->start();
  static auto* transport = new CurlTransport;
  // A 60-second timeout keeps the request out through the whole exit.
  transport->start({.url = server->url("slow"), .timeout = 60}, [](Reply) {});
  // Waits, up to a scaled bound, until the server has the request, so the exit really happens with
  // it outstanding.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::duration<double>(scaledWait(10));
  while (!arrived && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Runs after the main run loop's static is destroyed; exit code 3 shows that the loop was still
  // alive or that the request never arrived.
  lastAtExit.run = [] {
    if (!loopGone || !arrived) {
      std::fputs("the request was not out, or the main run loop outlived the exit handlers\n", stderr);
      std::_Exit(3);
    }
    // Releasing the handler now lets a reply arrive after the loop is gone; any post to the
    // vanished loop would end the child with a code other than 0.
    release = true;
    // The worker has the reply a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  // std::exit runs the atexit handler stopEveryWorker, then destroys the main run loop's static,
  // and destroys lastAtExit last.
  std::exit(0);
}

TEST(CurlTransportAtExit, AProgramThatEndsWithARequestOutPostsNothingToTheRunLoopItTookAway) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary, so the
  // child makes its own threads and statics.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWithARequestOut(), ::testing::ExitedWithCode(0), "");
}

TEST(RecordingTransport, RecordsAndAnswersThroughTheMainLoop) {
  auto clock = std::make_shared<ManualClock>();
  // A manual clock moves only when told, so replies wait in the loop until runDue runs them.
  RunLoop::setMain(std::make_shared<RunLoop>(clock));
  RecordingTransport transport;
  // URLs ending in "auto" are answered at once; nullopt leaves a request pending for answer() or
  // cancel().
  transport.setResponder([](const RecordingTransport::Recorded& r) -> std::optional<Answer> {
    if (r.url().ends_with("auto")) return Answer::json({{"status", "y"}});
    return std::nullopt;
  });
  std::vector<std::string> seen;
  auto keep = [&](std::string name) { return [&seen, name](Reply r) { seen.push_back(name + (r.ok() ? ":ok" : ":" + r.error->message)); }; };
  transport.start({.url = "http://h/auto", .fields = {{"a", "x y"}, {"n", 5}}}, keep("auto"));
  TaskId later = transport.start({.url = "http://h/later"}, keep("later"));
  TaskId gone = transport.start({.url = "http://h/gone"}, keep("gone"));
  EXPECT_TRUE(seen.empty());  // never inside start()
  EXPECT_EQ(transport.requests()[0].field("a"), "x y");
  // The number 5 is recorded as the text a form would send, "5".
  EXPECT_EQ(transport.requests()[0].field("n"), "5");
  EXPECT_EQ(transport.requests()[0].fieldNames(), (std::vector<std::string>{"a", "n"}));
  EXPECT_EQ(transport.pending(), (std::vector<TaskId>{later, gone}));
  transport.cancel(gone);
  EXPECT_TRUE(transport.answer(later, {200, "text/plain", "{}"}));
  // A request already answered cannot be answered again, and answer reports false.
  EXPECT_FALSE(transport.answer(later, Answer::json({})));  // answered once only
  RunLoop::main().runDue();
  // Completions run in the order they were posted: the automatic answer, then the cancel, then the
  // explicit answer whose text/plain type is refused.
  EXPECT_EQ(seen, (std::vector<std::string>{"auto:ok", "gone:cancelled", "later:unacceptable content type \"text/plain\""}));
  RunLoop::setMain(nullptr);
}

}  // namespace
}  // namespace base::http
