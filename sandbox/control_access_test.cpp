// Control routes and secrets: who may reach the control routes, which addresses count as loopback,
// what the log keeps of an identity card, and guessing passwords.

#include <gtest/gtest.h>

#include "passwords.h"
#include "sandbox.h"
#include "test_in_process.h"

namespace sandbox::testing {
namespace {

TEST(ControlAccess, OnlyRequestsAddressedToTheSandboxFromNoOtherPageReachTheControlRoutes) {
  SandboxProcess& sb = sharedSandbox();
  std::string port = std::to_string(sb.port());
  const std::string fault = R"({"path": "/app/start_imgs", "kind": "http500"})";
  struct Case {
    std::multimap<std::string, std::string> headers;
    std::string contentType;
    int status;
  };
  const std::vector<Case> refused = {
      {{{"Host", "rebound.example:" + port}}, "application/json", 403},
      {{{"Host", "127.0.0.1"}}, "application/json", 403},
      {{{"Host", "localhost:1"}}, "application/json", 403},
      {{{"Origin", "http://shop.example"}}, "application/json", 403},
      {{{"Origin", "null"}}, "application/json", 403},
      {{{"Origin", "http://127.0.0.1:" + port + ".example"}}, "application/json", 403},
      // What a cross-site form can send without asking first.
      {{}, "text/plain", 415},
      {{}, "application/x-www-form-urlencoded", 415},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.headers) + " " + c.contentType);
    EXPECT_EQ(sb.postRaw("/__sandbox/faults", fault, c.contentType, c.headers).status, c.status);
    EXPECT_EQ(sb.postRaw("/__sandbox/pay", R"({"order_id": "1"})", c.contentType, c.headers).status, c.status);
    if (c.status == 403) {
      EXPECT_EQ(sb.get("/__sandbox/log", c.headers).status, 403);
      EXPECT_EQ(sb.postRaw("/__sandbox/reset", "", c.contentType, c.headers).status, 403);
    }
  }
  EXPECT_EQ(sb.get("/__sandbox/faults").json.size(), 0u);

  // The sandbox's own addresses and pages are welcome.
  for (const auto& headers : std::vector<std::multimap<std::string, std::string>>{
           {},
           {{"Host", "localhost:" + port}},
           {{"Origin", "http://127.0.0.1:" + port}},
           {{"Host", "localhost:" + port}, {"Origin", "http://localhost:" + port}}}) {
    SCOPED_TRACE(::testing::PrintToString(headers));
    EXPECT_EQ(sb.get("/__sandbox/log", headers).status, 200);
  }
  EXPECT_EQ(sb.postRaw("/__sandbox/faults", fault, "application/json; charset=utf-8").status, 200);
  sb.clearFaults();
}

TEST(ControlAccess, LoopbackIsJudgedByTheAddressesANameStandsFor) {
  for (const char* host : {"127.0.0.1", "127.3.2.1", "::1", "localhost"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
  for (const char* host : {"127.example.com", "0.0.0.0", "10.0.0.1", "::", "", "127.0.0.1.nip"})
    EXPECT_FALSE(isLoopbackHost(host)) << host;
  auto parsed = parseOptions({"--host", "127.example.com", "--data", "/tmp/quill-never-made"});
  EXPECT_FALSE(parsed.options);
  EXPECT_NE(parsed.error.find("loopback only"), std::string::npos);
}

TEST(Secrets, TheIdentityCardNumberIsRedactedInTheLog) {
  SandboxProcess& sb = sharedSandbox();
  const std::string cardno = "11010519491231002X";
  sb.post("/app/jyk/add_jyk", {{"member_id", "1"}, {"name", "甲"}, {"mobile", "13700137000"}, {"cardno", cardno}});
  auto log = sb.requestLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()["path"], "/app/jyk/add_jyk");
  EXPECT_EQ(log.back()["fields"]["cardno"], "***");
  EXPECT_EQ(log.dump().find(cardno), std::string::npos);
}

TEST(Secrets, TenWrongPasswordsLockTheMobileForAWhile) {
  InProcessSandbox sb;
  auto login = [&](const char* mobile, const char* password) {
    return sb.post("/app/login_app/login", {{"mobile", mobile}, {"password", password}});
  };
  const double start = sb.clock().now();
  // Nine wrong in a window, then a quiet quarter of an hour: the count starts again.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(login("13700137000", "wrong123").info(), "手机号或密码错误");
  sb.clock().set(start + LoginThrottle::kWindowSeconds + 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(login("13700137000", "wrong123").info(), "手机号或密码错误");
  EXPECT_EQ(login("13700137000", "demo1234").statusText(), "y");

  // Ten in a row lock the mobile, the right password included; other mobiles are not touched.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(login("13700137000", "wrong123").info(), "手机号或密码错误");
  EXPECT_EQ(login("13700137000", "demo1234").info(), "密码错误次数过多，请15分钟后再试");
  EXPECT_EQ(login("13700137001", "demo1234").info(), "手机号或密码错误");
  sb.clock().set(sb.clock().now() + LoginThrottle::kLockSeconds - 1);
  EXPECT_EQ(login("13700137000", "demo1234").info(), "密码错误次数过多，请15分钟后再试");
  sb.clock().set(sb.clock().now() + 2);
  EXPECT_EQ(login("13700137000", "demo1234").statusText(), "y");

  // Unknown mobiles are counted too, so they cannot be tried for ever either.
  for (int i = 0; i < 10; ++i) login("13900009999", "wrong123");
  EXPECT_EQ(login("13900009999", "wrong123").info(), "密码错误次数过多，请15分钟后再试");
}

TEST(Secrets, AnUnknownMobileIsCheckedAgainstAHashToo) {
  // Both roads hash the password (their timing is measured in the sandbox benchmark); neither
  // lets a password through for a mobile that has none.
  PasswordHash known = hashPassword("abc123");
  EXPECT_TRUE(checkLogin("abc123", known));
  EXPECT_FALSE(checkLogin("abc124", known));
  EXPECT_FALSE(checkLogin("", std::nullopt));
  EXPECT_FALSE(checkLogin("abc123", std::nullopt));
}

}  // namespace
}  // namespace sandbox::testing
