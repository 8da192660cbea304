// The control routes: request log, injected failures, reset.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "test_support.h"

namespace sandbox::testing {
namespace {

// One request written as it stands on a fresh connection; the reply as read until the sandbox closes it.
std::string exchange(int port, const std::string& request) {
  // Uses a raw socket so the request bytes go out exactly as written, for example without a
  // Content-Length header.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  // If connect fails or the send is short, the reply stays empty and the caller's prefix checks
  // fail. MSG_NOSIGNAL stops a closed peer from raising SIGPIPE in the test process.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // The loop ends only when the peer closes or recv fails, so callers must ask for Connection:
    // close.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return reply;
}

// All tests share one sandbox process. TearDown clears the faults so that one left behind by a
// failing test does not change the next test's replies.
class Control : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();
  void TearDown() override { sb.clearFaults(); }
};

TEST_F(Control, LogKeepsEveryRequestNewestLastWithSecretsRedacted) {
  sb.post("/app/login_app/login", {{"mobile", "13700137000"}, {"password", "demo1234"}});
  auto sms = sb.post("/app/sms_app/sms_code", {{"mobile", "13900000051"}});
  sb.post("/app/register/reg",
          {{"mobile", "13900000051"}, {"password", "abc123"}, {"code", "999999"}, {"staff_code", ""}});

  auto log = sb.requestLog();
  ASSERT_GE(log.size(), 3u);
  // Entries are taken from the end because the shared log also holds earlier tests' requests. This
  // assumes nothing else was logged in between.
  auto login = log[log.size() - 3], sent = log[log.size() - 2], reg = log[log.size() - 1];
  EXPECT_EQ(login["path"], "/app/login_app/login");
  EXPECT_EQ(login["fields"]["mobile"], "13700137000");
  EXPECT_EQ(login["fields"]["password"], "***");
  // sb.post adds the sign field itself, and it is redacted just like the password.
  EXPECT_EQ(login["fields"]["sign"], "***");
  EXPECT_EQ(login["reply"], "y");
  // The SMS the sandbox "sent" is in its entry; the code typed back is not.
  EXPECT_EQ(sent["note"]["sms"]["code"], sms.json["code"]["code"]);
  EXPECT_EQ(reg["fields"]["code"], "***");
  EXPECT_EQ(reg["reply"], "n");
  // Scans the whole log dump, not just fields.password, so the password may appear nowhere in it.
  EXPECT_EQ(log.dump().find("demo1234"), std::string::npos);

  int64_t last = reg["seq"];
  sb.post("/app/start_imgs");
  // since returns only entries newer than the given seq. Exactly one is expected because only
  // start_imgs was posted after reg.
  auto newer = sb.get("/__sandbox/log?since=" + std::to_string(last)).json;
  ASSERT_EQ(newer.size(), 1u);
  EXPECT_EQ(newer[0]["path"], "/app/start_imgs");
}

TEST_F(Control, FaultsReplaceTheReplyOfOnePath) {
  struct Case {
    nlohmann::json fault;
    int http;
    std::string contentTypePrefix;
    bool json;
    std::string status;
  };
  // Each case lists the fault body, the expected HTTP status, a Content-Type prefix, whether the
  // body should parse as JSON, and the expected statusText(). The status is checked only for
  // parsed bodies, and an empty string expects no status text.
  const std::vector<Case> cases = {
      {{{"kind", "http500"}}, 500, "application/json", true, "n"},
      {{{"kind", "text"}}, 200, "text/plain", true, "y"},
      {{{"kind", "notjson"}}, 200, "application/json", false, ""},
      {{{"kind", "status_n"}, {"info", "系统维护中"}}, 200, "application/json", true, "n"},
      {{{"kind", "status_n_no_info"}}, 200, "application/json", true, "n"},
      {{{"kind", "info_object"}}, 200, "application/json", true, "n"},
      {{{"kind", "delay"}, {"delayMs", 200}}, 200, "application/json", true, "y"},
      {{{"kind", "late"}, {"delayMs", 200}}, 200, "application/json", true, "y"},
      {{{"kind", "http_no_body"}, {"httpStatus", 404}}, 404, "application/json", false, ""},
      {{{"kind", "deep"}, {"depth", 3}}, 200, "application/json", true, ""},
      {{{"kind", "reply"}, {"reply", {{"status", "n"}, {"info", "换掉的回答"}}}}, 200, "application/json", true, "n"},
      {{{"kind", "deep"}, {"depth", 3}, {"member", "info"}}, 200, "application/json", true, "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    nlohmann::json f = c.fault;
    f["path"] = "/app/start_imgs";
    // A count of 1 makes the fault answer one request and then expire, which the check at the end
    // of each case confirms.
    f["count"] = 1;
    sb.setFault(f);
    auto r = sb.post("/app/start_imgs");
    EXPECT_EQ(r.status, c.http);
    // rfind(prefix, 0) == 0 is a starts-with test, so a charset suffix after the type still
    // passes.
    EXPECT_EQ(r.contentType.rfind(c.contentTypePrefix, 0), 0u) << r.contentType;
    EXPECT_EQ(!r.json.is_discarded(), c.json);
    if (c.json) {
      EXPECT_EQ(r.statusText(), c.status);
    }
    // Counted down: the next request is answered normally.
    EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
  }
  // With no count, the fault answers every request to its path until it is cleared.
  sb.setFault({{"path", "/app/start_imgs"}, {"kind", "status_n"}, {"info", "系统维护中"}});
  EXPECT_EQ(sb.post("/app/start_imgs").info(), "系统维护中");
  EXPECT_EQ(sb.post("/app/start_imgs").info(), "系统维护中");
  EXPECT_FALSE(sb.post("/app/start_imgs").json.contains("data"));
  EXPECT_EQ(sb.post("/app/products_app/product_type", {{"typeid", "700"}}).statusText(), "y");
  // Only this fault is listed, because every count-1 fault in the loop has already expired.
  EXPECT_EQ(sb.get("/__sandbox/faults").json.size(), 1u);
  sb.clearFaults();
  EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
  // Posted raw to check the control route's own HTTP status when it accepts an info_object fault.
  auto infoObject = sb.postRaw("/__sandbox/faults", R"({"path":"/app/start_imgs","kind":"info_object","count":1})",
                               "application/json");
  EXPECT_EQ(infoObject.status, 200);
  EXPECT_TRUE(sb.post("/app/start_imgs").json["info"].is_object());

  // Skipping: the first two requests pass, the third and fourth meet the fault, the fifth passes again.
  sb.setFault({{"path", "/app/start_imgs"}, {"kind", "http500"}, {"skip", 2}, {"count", 2}});
  for (int expected : {200, 200, 500, 500, 200}) EXPECT_EQ(sb.post("/app/start_imgs").status, expected);
  // skip given as a JSON string rather than a number is refused with 400.
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", R"({"path":"/app/x","kind":"http500","skip":"1"})", "application/json").status,
            400);
}

TEST_F(Control, ACutReplyBreaksOffAfterTheRouteHasDoneItsWork) {
  sb.setFault({{"path", "/app/member/add_member"}, {"kind", "cut"}, {"count", 1}, {"delayMs", 200}});
  // The fault list echoes back the delayMs it was given.
  EXPECT_EQ(sb.get("/__sandbox/faults").json[0]["delayMs"], 200) << "held that long, then cut";
  auto cut = sb.post("/app/member/add_member", {{"id", "1"}, {"name", "断线前的名字"}, {"gender", "女"}, {"birthday", ""}});
  // Depending on where the connection broke, a cut reply shows up either as an unparseable body or
  // as status 0 with no HTTP reply at all.
  EXPECT_TRUE(cut.json.is_discarded() || cut.status == 0) << cut.status;
  // The route's write is kept even though the client saw the connection cut.
  EXPECT_EQ(sb.post("/app/member/member_data", {{"id", "1"}}).json["member"]["name"], "断线前的名字");
  // The last entry is member_data, so reading the log through the control route is not itself
  // logged.
  EXPECT_EQ(sb.requestLog().back()["path"], "/app/member/member_data");
  // Resets so the changed member name does not carry into later tests on the shared sandbox.
  sb.postRaw("/__sandbox/reset", "", "application/json");
}

// `curl -X POST URL` sends neither a Content-Length nor a body: that is an empty body, not one too large.
TEST_F(Control, APostWithoutContentLengthHasAnEmptyBody) {
  auto post = [&](const std::string& path) {
    // The request has no Content-Length and no body. Connection: close makes the sandbox close
    // after replying, which ends exchange's read loop.
    return exchange(sb.port(), "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(sb.port()) +
                                   "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
  };
  // A standing fault is set first so the reset's effect shows as an empty fault list.
  sb.setFault({{"path", "/app/start_imgs"}, {"kind", "http500"}});
  std::string reset = post("/__sandbox/reset");
  EXPECT_EQ(reset.rfind("HTTP/1.1 200", 0), 0u) << reset;
  EXPECT_NE(reset.find("演示数据已重置"), std::string::npos) << reset;
  EXPECT_EQ(sb.get("/__sandbox/faults").json.size(), 0u);

  // The pay route must fail for the missing order, not with the body-too-large message.
  std::string pay = post("/__sandbox/pay");
  EXPECT_EQ(pay.rfind("HTTP/1.1 400", 0), 0u) << "no order named: " << pay;
  EXPECT_EQ(pay.find("请求内容过大"), std::string::npos) << pay;
  std::string release = post("/__sandbox/release");
  EXPECT_EQ(release.rfind("HTTP/1.1 200", 0), 0u) << release;
  // An app route reads the empty body as missing fields, so it answers 200 with the missing-appid
  // message.
  std::string api = post("/app/start_imgs");
  EXPECT_EQ(api.rfind("HTTP/1.1 200", 0), 0u) << api;
  EXPECT_NE(api.find("缺少参数：appid"), std::string::npos) << api;
}

// A fault's delayMs holds its answer until the time is up or the control route lets it go, one path's or
// every path's: a late reply after its route did the work, a refusal of the fault's own before it goes.
TEST_F(Control, AHeldReplyGoesWhenReleased) {
  // Starts from the demo state so earlier holds or faults cannot interfere.
  sb.postRaw("/__sandbox/reset", "", "application/json");
  // A 60-second delay is far longer than any wait in this test, so these replies can only arrive
  // through release.
  sb.setFault({{"path", "/app/member/add_member"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  sb.setFault({{"path", "/app/start_imgs"}, {"kind", "status_n"}, {"delayMs", 60000}, {"count", 1}});
  // launch::async puts each request on its own thread, so both can be held at the same time.
  auto late = std::async(std::launch::async, [&] {
    return sb.post("/app/member/add_member", {{"id", "1"}, {"name", "扣住后的名字"}, {"gender", "女"}, {"birthday", ""}});
  });
  auto refused = std::async(std::launch::async, [&] { return sb.post("/app/start_imgs"); });
  EXPECT_EQ(refused.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "not held";
  ASSERT_TRUE(sb.releaseHeld("/app/start_imgs"));
  EXPECT_EQ(refused.get().statusText(), "n");
  // Releasing one path must leave the other path's reply still held.
  EXPECT_EQ(late.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "released with the other";
  // With no path, releaseHeld lets go of every held reply.
  ASSERT_TRUE(sb.releaseHeld());
  EXPECT_EQ(late.get().statusText(), "y");
  // The late fault held only the reply; the route had already stored the new name.
  EXPECT_EQ(sb.post("/app/member/member_data", {{"id", "1"}}).json["member"]["name"], "扣住后的名字");
  sb.postRaw("/__sandbox/reset", "", "application/json");
}

TEST_F(Control, RefusesMalformedFaultsAndUnknownRoutes) {
  // 99 is not a usable HTTP status. The next cases are an unparseable body, a reply fault without
  // its reply, an unknown kind, an unknown control route and a non-numeric since.
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", R"({"path":"/app/x","kind":"http_no_body","httpStatus":99})",
                       "application/json").status,
            400);
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", "{", "application/json").status, 400);
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", R"({"path":"/app/x","kind":"reply"})", "application/json").status, 400);
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", R"({"path":"/app/x","kind":"explode"})", "application/json").status, 400);
  EXPECT_EQ(sb.postRaw("/__sandbox/nothing", "", "application/json").status, 404);
  EXPECT_EQ(sb.get("/__sandbox/log?since=abc").status, 400);
}

TEST_F(Control, ResetRestoresTheDemoData) {
  ASSERT_EQ(sb.post("/app/member/add_member", {{"id", "1"}, {"name", "改过的名字"}, {"gender", "女"}, {"birthday", ""}})
                .statusText(),
            "y");
  sb.setFault({{"path", "/app/member/member_data"}, {"kind", "http500"}});
  // The reset also clears the member_data fault set just above.
  ASSERT_EQ(sb.postRaw("/__sandbox/reset", "", "application/json").status, 200);
  auto m = sb.post("/app/member/member_data", {{"id", "1"}});
  ASSERT_EQ(m.statusText(), "y") << "faults are cleared by the reset";
  EXPECT_EQ(m.json["member"]["name"], "青禾居民");
  EXPECT_EQ(sb.post("/app/login_app/login", {{"mobile", "13700137000"}, {"password", "demo1234"}}).statusText(), "y");
  // Two entries means the reset emptied the log and was not logged itself; only member_data and
  // login remain.
  EXPECT_EQ(sb.requestLog().size(), 2u);
}

}  // namespace
}  // namespace sandbox::testing
