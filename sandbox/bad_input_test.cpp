// Bad input: over-long search terms, text that is not UTF-8, loosely typed control requests, pictures
// that only start like pictures, other methods and bodies past every limit.

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/bitmap.h"
#include "base/crypto/crypto.h"
#include "form.h"
#include "images.h"
#include "test_support.h"

namespace sandbox::testing {
namespace {

// Every test works on the process that sharedSandbox returns. The UTF-8 test checks that the
// address count is unchanged afterwards, so its refusals leave nothing behind for other tests.
class BadInput : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();

  // The request is signed first and the photo field is added afterwards as base64. The photo is
  // therefore not among the fields signedRequest saw, and the result is sent with postUnsigned
  // rather than post.
  HttpReply uploadAvatar(const std::string& bytes) {
    base::Fields f = signedRequest({{"member_id", "1"}}, sb.signingKey());
    f["photo"] = base::crypto::base64Encode(bytes);
    return sb.postUnsigned("/app/member/upload_img", f);
  }
};

// Refusal shows in the body and not in the HTTP status: 200 with status "n" and the length
// message. The second request sends 49 ASCII letters plus one CJK character, which is 50
// characters but 52 bytes in UTF-8. It must not get that message, so the limit counts characters.
TEST_F(BadInput, SearchTermsLongerThanFiftyCharactersAreRefused) {
  struct Case {
    std::string path;
    base::Fields fields;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"/app/select/select_count", {}, "name"},
      {"/app/select/select_list", {{"type", "product"}}, "name"},
      {"/api/qvtm_app_api/getShops", {}, "keyword"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    base::Fields f = c.fields;
    f[c.key] = std::string(50000, 'a');
    auto r = sb.post(c.path, f);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.statusText(), "n");
    EXPECT_EQ(r.info(), "搜索内容过长（不超过50个字）");
    // Fifty characters (not bytes) are still a search.
    f[c.key] = std::string(49, 'a') + "面";
    r = sb.post(c.path, f);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.info(), "搜索内容过长（不超过50个字）");
  }
}

// isValidUtf8 is first checked on inputs it must accept, including a four-byte emoji. Each bad
// sequence is then placed after a valid character in the name field and must be refused with 400
// and a message naming that field.
TEST_F(BadInput, TextThatIsNotUtf8IsRefusedAndNotStored) {
  for (const char* good : {"青禾区1号", "abc", "😀", ""}) EXPECT_TRUE(isValidUtf8(good)) << good;
  const std::vector<std::string> bad = {"\xC3\x28", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                                        "\x80", "ok\xFF"};
  // The address count is taken before any bad request and compared after all of them, including
  // the multipart one. This shows no refused request stored a row.
  size_t before = sb.post("/app/address/address_list", {{"member_id", "1"}}).json["address"].size();
  for (const auto& b : bad) {
    SCOPED_TRACE(::testing::PrintToString(b));
    EXPECT_FALSE(isValidUtf8(b));
    auto r = sb.post("/app/address/add_address", {{"member_id", "1"},
                                                  {"name", "甲" + b},
                                                  {"mobile", "13700137000"},
                                                  {"address", "青禾区1号"},
                                                  {"default", "0"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.info(), "请求格式错误：字段 name 不是有效的 UTF-8 文本");
  }
  // A multipart text part is read the same way.
  base::Fields f = signedRequest({{"note", "\xC3\x28"}}, sb.signingKey());
  auto part = sb.postMultipart("/app/imgupload", f, "userfile", "a.jpg", "x");
  EXPECT_EQ(part.status, 400);
  EXPECT_EQ(sb.post("/app/address/address_list", {{"member_id", "1"}}).json["address"].size(), before);
}

// Creates an unpaid order for member 1's default address. Wrongly typed control bodies must then
// each get 400 with their own message, register no fault and leave the order unpaid. Finally a
// whole-number order_id pays it.
TEST_F(BadInput, ControlRequestsOfTheWrongTypesAreRefused) {
  std::string address = sb.post("/app/address/default_address", {{"member_id", "1"}}).json["address"]["id"];
  std::string order = sb.post("/app/order/cate_order", {{"member_id", "1"},
                                                       {"note", "控制接口"},
                                                       {"money", "8.00"},
                                                       {"pay_type", "3"},
                                                       {"addressid", address}})
                          .json["order_id"];
  // Re-reads the order detail on each call. The detail request takes memberid, not member_id.
  auto paid = [&] {
    return sb.post("/app/order/order_detail", {{"memberid", "1"}, {"order_id", order}}).json["pay_status"] == "已付款";
  };
  struct Case {
    std::string path, body, info;
  };
  const std::vector<Case> cases = {
      {"/__sandbox/pay", R"({"order_id": true})", "order_id 应为订单编号（文本或整数）"},
      {"/__sandbox/pay", R"({"order_id": 1.5})", "order_id 应为订单编号（文本或整数）"},
      {"/__sandbox/pay", R"({"order_id": [1]})", "order_id 应为订单编号（文本或整数）"},
      {"/__sandbox/pay", R"({"order_id": -1})", "order_id 应为订单编号（文本或整数）"},
      {"/__sandbox/pay", R"({"out_trade_no": 1})", "out_trade_no 应为文本"},
      {"/__sandbox/pay", R"([1])", "请求体应为 JSON 对象，含 out_trade_no（文本）或 order_id（订单编号，文本或整数）"},
      {"/__sandbox/faults", R"({"path": "/app/start_imgs", "kind": "http500", "count": "1"})", "count 应为整数"},
      {"/__sandbox/faults", R"({"path": "/app/start_imgs", "kind": "delay", "delayMs": true})", "delayMs 应为整数"},
      {"/__sandbox/faults", R"({"path": "/app/start_imgs", "kind": "status_n", "info": 5})", "info 应为文本"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto r = sb.postRaw(c.path, c.body, "application/json");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.info(), c.info);
  }
  // An empty fault list shows that none of the three refused faults requests was partly
  // registered.
  EXPECT_EQ(sb.get("/__sandbox/faults").json.size(), 0u);
  EXPECT_FALSE(paid());
  // A whole number is an order id.
  EXPECT_EQ(sb.postRaw("/__sandbox/pay", R"({"order_id": )" + order + "}", "application/json").statusText(), "y");
  EXPECT_TRUE(paid());
}

// Each refused body is only a signature or a prefix of a real picture, so a check on leading bytes
// alone would pass it. Both the avatar upload and the multipart document upload must refuse, each
// with its own message. After that the whole PNG is stored and the whole JPEG is accepted.
TEST_F(BadInput, PicturesAreDecodedWholeBeforeTheyAreStored) {
  std::string jpeg = base::encodeJPEG(base::Bitmap(64, 48, {20, 90, 200, 255}), 0.9);
  std::string png = renderPng({64, 48, 7});
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"a PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"a JPEG marker and text", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(3000, 'J')},
      {"half a JPEG", jpeg.substr(0, jpeg.size() / 2)},
      {"a PNG without its end", png.substr(0, png.size() - 20)},
  };
  for (const auto& [what, bytes] : refused) {
    SCOPED_TRACE(what);
    auto r = uploadAvatar(bytes);
    EXPECT_EQ(r.statusText(), "n");
    EXPECT_EQ(r.info(), "头像必须是完整的 JPEG 或 PNG 图片");
    auto doc = sb.postMultipart("/app/imgupload", signedRequest({}, sb.signingKey()), "userfile", "a.jpg", bytes);
    EXPECT_EQ(doc.info(), "上传的文件不是完整的 JPEG 或 PNG 图片");
  }
  auto stored = uploadAvatar(png);
  ASSERT_EQ(stored.statusText(), "y") << stored.body;
  // head_img is used as the file's path segment. Comparing bodies shows the stored bytes equal the
  // uploaded PNG.
  EXPECT_EQ(sb.get("/member_header/" + stored.json["head_img"].get<std::string>()).body, png);
  EXPECT_EQ(uploadAvatar(jpeg).statusText(), "y");
}

// Each method gets 405 with a JSON body whose info starts with the given text; rfind(text, 0) == 0
// is a starts-with test. 33 << 20 is 34603008 bytes and must get 413. The plain POST afterwards
// shows the server still answers.
TEST_F(BadInput, OtherMethodsAndBodiesPastTheLimitGetAJsonRefusal) {
  httplib::Client client("127.0.0.1", sb.port());
  client.set_read_timeout(60, 0);
  client.set_write_timeout(60, 0);
  for (const char* method : {"PUT", "PATCH", "OPTIONS"}) {
    SCOPED_TRACE(method);
    auto res = std::string(method) == "PUT"     ? client.Put("/app/start_imgs", "a=1", "text/plain")
               : std::string(method) == "PATCH" ? client.Patch("/app/start_imgs", "a=1", "text/plain")
                                                : client.Options("/app/start_imgs");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405);
    auto j = nlohmann::json::parse(res->body, nullptr, false);
    EXPECT_EQ(j.value("status", ""), "n");
    EXPECT_EQ(j.value("info", "").rfind("不支持的请求方法", 0), 0u) << res->body;
  }
  auto huge = sb.postRaw("/app/start_imgs", std::string(33 << 20, 'a'), "application/x-www-form-urlencoded");
  EXPECT_EQ(huge.status, 413);
  EXPECT_EQ(huge.info(), "请求内容过大");
  EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
}

}  // namespace
}  // namespace sandbox::testing
