/*
 * Tests strict code reading, both result text forms, return URLs turned into display text, and the
 * authorisation log line. Most tests are table-driven and name their failing case in the message.
 */
#include "services/alipay_result.h"

#include <gtest/gtest.h>

#include "base/http/http.h"
#include "services/result_code.h"

namespace services {
namespace {

// One parse case: its input text with the code and message expected.
struct TextCase {
  const char* name;
  std::string text;
  int code;
  std::string message;
};

// Only a code written exactly counts: a 32-bit read of 2^32 + 9000 would say 9000, a loose read of
// "9000; 4000" would too.
TEST(ResultCodeTest, OnlyExactCodesAreCodes) {
  struct Case {
    nlohmann::json value;
    std::optional<int> code;
  } cases[] = {
      {9000, 9000},          {"9000", 9000},       {-2, -2},           {"-2", -2},
      {"0", 0},              {0, 0},               {4294976296ULL, {}}, {"4294976296", {}},
      {-4294967296LL, {}},   {"9000; 4000", {}},   {" 9000", {}},      {"9000 ", {}},
      {"09000", {}},         {"-0", {}},           {"+9000", {}},      {"9000.0", {}},
      {9000.0, {}},          {true, {}},           {"", {}},           {nullptr, {}},
      {nlohmann::json::array({9000}), {}},
  };
  // The dumped value tells which case failed.
  for (const auto& c : cases) EXPECT_EQ(resultCodeOf(c.value), c.code) << c.value.dump();
  // The same oversized number inside a dictionary gives no status either.
  EXPECT_EQ(alipayResultStatus({{"resultStatus", 4294976296ULL}}), std::nullopt);
  EXPECT_EQ(alipayResultStatus({{"resultStatus", "9000"}}), kAlipayPaid);
  // Only a "resultStatus" key of an object counts, not another key or a bare string.
  EXPECT_EQ(alipayResultStatus({{"memo", "9000"}}), std::nullopt);
  EXPECT_EQ(alipayResultStatus(nlohmann::json("9000")), std::nullopt);
}

TEST(AlipayResultTest, ReadsBothFormsAndNeverFailsOnGarbage) {
  // Garbage cases expect code 0 with the default message, or the memo when only the code is
  // unreadable; the explicit length 17 keeps the bytes after the embedded zero byte.
  const TextCase cases[] = {
      {"form paid", "resultStatus={9000};memo={支付成功};result={partner=\"2088\"&success=\"true\"}", 9000, "支付成功"},
      {"form cancelled", "resultStatus={6001};memo={用户中途取消};result={}", 6001, "用户中途取消"},
      {"form memo with braces", "resultStatus={4000};memo={a}b;c};result={x}", 4000, "a}b;c"},
      {"form without memo", "resultStatus={8000}", 8000, ""},
      {"json text code", R"({"memo":{"ResultStatus":"9000","memo":"处理成功"}})", 9000, "处理成功"},
      {"json number code", R"( {"memo":{"ResultStatus":6001,"memo":"取消"}})", 6001, "取消"},
      {"json memo not an object", R"({"memo":"9000"})", 0, kAlipayUnknownError},
      {"empty", "", 0, kAlipayUnknownError},
      {"words", "hello world", 0, kAlipayUnknownError},
      {"unclosed", "resultStatus={9000", 0, kAlipayUnknownError},
      {"broken json", "{\"memo\":{\"ResultStatus\":", 0, kAlipayUnknownError},
      {"code not digits", "resultStatus={90a0};memo={x}", 0, "x"},
      {"code too long", "resultStatus={9000000000000};memo={x}", 0, "x"},
      {"nested arrays", std::string(100000, '['), 0, kAlipayUnknownError},
      {"binary", std::string("\xff\xfe\x00resultStatus={", 17), 0, kAlipayUnknownError},
  };
  for (const auto& c : cases) {
    AlipayResult r = parseAlipayResult(c.text);
    EXPECT_EQ(r.statusCode, c.code) << c.name;
    EXPECT_EQ(r.statusMessage, c.message) << c.name;
  }
  // The result part comes back as written, inner quotes included.
  EXPECT_EQ(parseAlipayResult(cases[0].text).result, "partner=\"2088\"&success=\"true\"");
}

// Only the part after "?" is read, so scheme and host do not affect the parse.
std::string returnURL(const std::string& result) {
  return "alisdktogoappQuillmax://safepay/?" + base::http::percentEscape(result);
}

// A return URL only decides success and text; 9000 alone counts as success.
TEST(AlipayResultTest, ReturnURLsAreDisplayTextOnly) {
  struct Case {
    const char* name;
    std::string url;
    bool success;
    std::string text;
  } cases[] = {
      {"paid", returnURL("resultStatus={9000};memo={支付成功};result={}"), true, "支付成功"},
      {"cancelled", returnURL("resultStatus={6001};memo={用户中途取消};result={}"), false, "用户中途取消"},
      {"json", returnURL(R"({"memo":{"ResultStatus":"9000","memo":"ok"}})"), true, "ok"},
      {"failure without memo", returnURL("resultStatus={4000}"), false, kAlipayUnknownError},
      {"no query", "alisdktogoappQuillmax://safepay/", false, kAlipayUnknownError},
      {"broken escape", "alisdktogoappQuillmax://safepay/?resultStatus%3D%7B9000%7", false, kAlipayUnknownError},
      {"not hex", "alisdktogoappQuillmax://safepay/?%zz", false, kAlipayUnknownError},
      {"not UTF-8", "alisdktogoappQuillmax://safepay/?resultStatus%3D%7B9000%7D%3Bmemo%3D%7B%E6%94%7D", false,
       kAlipayUnknownError},
      {"fragment left out", returnURL("resultStatus={6001};memo={m}") + "#x", false, "m"},
      {"control characters", returnURL("resultStatus={6001};memo={a\nb\tc};result={}"), false, "a b c"},
      {"markup stays text", returnURL("resultStatus={9000};memo={<b>ok</b>}"), true, "<b>ok</b>"},
  };
  for (const auto& c : cases) {
    AlipayReturnMessage m = alipayReturnMessage(c.url);
    EXPECT_EQ(m.success, c.success) << c.name;
    EXPECT_EQ(m.text, c.text) << c.name;
  }

  // Each "长" is three UTF-8 bytes, so the 80-character limit cuts at 240 bytes, not 80.
  std::string longMemo;
  for (int i = 0; i < 100; ++i) longMemo += "长";
  AlipayReturnMessage m = alipayReturnMessage(returnURL("resultStatus={6001};memo={" + longMemo + "}"));
  std::string expected;
  for (size_t i = 0; i < AlipayReturnMessage::kMaxLength; ++i) expected += "长";
  EXPECT_EQ(m.text, expected + "…") << "cut by characters, not bytes";
}

TEST(AlipayResultTest, AuthorisationResultsLogOnlyTheirStatus) {
  // The "result" holds the authorisation, so the log line shows only the status.
  nlohmann::json dic = {{"resultStatus", "9000"}, {"result", "auth_code=secret&user_id=2088"}, {"memo", ""}};
  EXPECT_EQ(alipayAuthResultLogLine(dic), "result = resultStatus 9000");
  // Text that is not an exact code is logged as "(unreadable)" instead of being echoed.
  EXPECT_EQ(alipayAuthResultLogLine({{"resultStatus", "<x>\nlong"}}), "result = resultStatus (unreadable)");
  // A dictionary that is not an object has no status to log.
  EXPECT_EQ(alipayAuthResultLogLine(nlohmann::json::array()), "result = resultStatus (none)");
}

}  // namespace
}  // namespace services
