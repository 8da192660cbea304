// Signatures, malformed and oversized requests, unknown paths and SQL metacharacters.

#include <gtest/gtest.h>

#include "api/signing.h"
#include "test_support.h"

namespace sandbox::testing {
namespace {

// Each test binds sb to whatever sharedSandbox() returns and sends every request through it.
class Robustness : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();
};

// Each altered copy of a form that works must get the signature refusal: a field changed after
// signing, the sign in lower case, a sign made with another key, and a field added after signing.
// The later checks pin the order of Router::run: appid is checked before sign.
TEST_F(Robustness, RefusesRequestsNotSignedAsTheClientSigns) {
  // The unaltered form must pass first, so each refusal below comes only from its own change.
  base::Fields good = signedRequest({{"typeid", "826"}, {"offset", "0"}, {"limit", "20"}}, sb.signingKey());
  ASSERT_EQ(sb.postUnsigned("/app/products_app/products", good).statusText(), "y");

  base::Fields tampered = good;
  tampered["typeid"] = "824";
  base::Fields lower = good;
  // The lower-case copy differs only where the signature has upper-case letters. sameText compares
  // bytes exactly.
  for (auto& c : lower["sign"].get_ref<std::string&>()) c = static_cast<char>(std::tolower(c));
  base::Fields otherKey = signedRequest({{"typeid", "826"}}, "0123456789ABCDEF0123456789ABCDEF");
  base::Fields extra = good;
  extra["more"] = "x";
  for (const auto& f : {tampered, lower, otherKey, extra}) {
    auto r = sb.postUnsigned("/app/products_app/products", f);
    // Signature refusals keep HTTP 200, since Reply::refusal defaults to it.
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.statusText(), "n");
    EXPECT_EQ(r.info(), "签名错误");
  }
  base::Fields unsignedFields = {{"appid", "fajnj"}, {"typeid", "826"}};
  // appid is present and correct, so the first check that fails is the missing sign.
  EXPECT_EQ(sb.postUnsigned("/app/products_app/products", unsignedFields).info(), "缺少签名 sign");
  // A wrong appid is refused before the signature is looked at.
  EXPECT_EQ(sb.post("/app/products_app/products", {{"appid", "other"}, {"typeid", "826"}}).info(),
            "应用标识 appid 错误");
  // With neither appid nor sign, the appid check fails first.
  EXPECT_EQ(sb.postUnsigned("/app/products_app/products", {{"typeid", "826"}}).info(), "缺少参数：appid");
}

TEST_F(Robustness, AvatarSignatureCoversEverythingButThePhoto) {
  // Signing the photo too (as other requests are signed) is not how the client signs this one.
  base::Fields f = {{"member_id", "1"}, {"photo", "QUJD"}};
  // sb.post signs the photo too, while the route checks a signature without it, so the two differ.
  auto r = sb.post("/app/member/upload_img", f);
  EXPECT_EQ(r.info(), "签名错误");
}

TEST_F(Robustness, MalformedBodiesGetAClearRefusal) {
  // A real signature is placed in each body, so the refusals expected come from reading the body
  // rather than from a missing sign.
  std::string sign = signedRequest({}, sb.signingKey())["sign"];
  struct Kind {
    std::string body, contentType, info;
  };
  // The four kinds are a truncated percent escape (%E4%B), a repeated appid, a JSON body and an
  // unparsable multipart body. Each must be answered with HTTP 400.
  const std::vector<Kind> kinds = {
      {"appid=fajnj&name=%E4%B&sign=" + sign, "application/x-www-form-urlencoded", "请求格式错误：表单中有无效的百分号转义"},
      {"appid=fajnj&appid=fajnj&sign=" + sign, "application/x-www-form-urlencoded", "请求参数重复：appid"},
      {R"({"appid":"fajnj"})", "application/json", "请求格式错误：应为表单（application/x-www-form-urlencoded）"},
      {"--x\r\ngarbage", "multipart/form-data; boundary=x", "请求格式错误：正文无法解析"},
  };
  // One route of each kind that reads a body: the main server, the food server, the payment provider
  // (no appid, no signature) and the upload that takes multipart bodies.
  for (const char* path : {"/app/start_imgs", "/api/qvtm_app_api/getShops", "/pay/alipay", "/app/imgupload"}) {
    for (const auto& k : kinds) {
      // Labels any failure with the path and body that caused it.
      SCOPED_TRACE(std::string(path) + " " + k.body);
      auto r = sb.postRaw(path, k.body, k.contentType);
      EXPECT_EQ(r.status, 400);
      EXPECT_EQ(r.statusText(), "n");
      EXPECT_EQ(r.info(), k.info);
    }
  }
  // A name of 100 × 1024 = 102400 bytes exceeds Route's default maxBody of 65536. The refusal uses
  // tooLargeInfo with HTTP 200, unlike the 400s above.
  auto big = sb.post("/app/select/select_count", {{"name", std::string(100 * 1024, 'a')}});
  EXPECT_EQ(big.status, 200);
  EXPECT_EQ(big.info(), "请求内容过大");
  // After the oversized body, an ordinary request must still succeed.
  EXPECT_EQ(sb.post("/app/start_imgs").statusText(), "y");
  auto unsignedOrder = sb.postUnsigned("/app/order/add_order", {{"appid", "fajnj"}, {"member_id", "1"}});
  EXPECT_EQ(unsignedOrder.info(), "缺少签名 sign");
}

// Unknown paths under both API prefixes and unknown files give 404, while GET and DELETE on a POST
// route give 405.
TEST_F(Robustness, UnknownPathsAndMethodsAreRefused) {
  auto r = sb.post("/app/no/such/route");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.statusText(), "n");
  EXPECT_EQ(sb.post("/api/qvtm_app_api/nothing").status, 404);
  EXPECT_EQ(sb.get("/no/such/file.png").status, 404);
  EXPECT_EQ(sb.get("/app/start_imgs").status, 405);
  EXPECT_EQ(sb.del("/app/start_imgs").status, 405);
  // Paths with the client's trailing "?" and doubled slashes reach their routes.
  EXPECT_EQ(sb.post("/app//products_app/products?", {{"typeid", "826"}}).statusText(), "y");
}

TEST_F(Robustness, SqlMetacharactersInEveryTextFieldChangeNothing) {
  const std::vector<RouteFields> routes = {
      {"/app/login_app/login", {{"mobile", "13700137000"}, {"password", "demo1234"}}},
      {"/app/sms_app/sms_code", {{"mobile", "13900000061"}}},
      {"/app/register/reg",
       {{"mobile", "13900000062"}, {"password", "abc123"}, {"code", "123456"}, {"staff_code", ""}}},
      {"/app/member/updpwd", {{"mobile", "13700137000"}, {"password", "abc123"}, {"code", "123456"}}},
      {"/app/member/member_data", {{"id", "1"}}},
      {"/app/member/add_member", {{"id", "1"}, {"name", "禾"}, {"gender", "男"}, {"birthday", ""}}},
      {"/app/address/address_list", {{"member_id", "1"}}},
      {"/app/address/default_address", {{"member_id", "1"}}},
      {"/app/address/add_address",
       {{"member_id", "1"}, {"name", "甲"}, {"mobile", "13700137000"}, {"address", "青禾区1号"}, {"default", "0"}}},
      {"/app/address/upd_address",
       {{"member_id", "1"},
        {"id", "2"},
        {"name", "甲"},
        {"mobile", "13700137000"},
        {"address", "青禾区1号"},
        {"default", "0"}}},
      {"/app/address/del_address", {{"member_id", "1"}, {"id", "2"}}},
      {"/app/products_app/products", {{"typeid", "826"}, {"sort", "renqi"}, {"offset", "0"}, {"limit", "20"}}},
      {"/app/products_app/product_type", {{"typeid", "700"}}},
      {"/app/products_app/product_detail", {{"productid", "10001"}}},
      {"/app/bespeaks/tourism_type", {{"typeid", "974"}}},
      {"/app/bespeaks/seller", {{"bespeakid", "961"}, {"type", "1"}, {"offset", "0"}, {"limit", "20"}}},
      {"/app/bespeaks/seller_data", {{"shopid", "2001"}}},
      {"/app/bespeaks/set_meal", {{"shopid", "2001"}, {"bespeakid", "960"}}},
      {"/app/bespeaks/newset_meal", {{"bespeakid", "962"}, {"sort", "newest"}, {"offset", "0"}, {"limit", "20"}}},
      {"/app/preferential/shops", {{"type", ""}, {"offset", "0"}, {"limit", "20"}}},
      {"/app/trader/nearby", {{"coord", "120.155000,30.274000"}}},
      {"/app/select/select_count", {{"name", "苹果"}}},
      {"/app/select/select_list", {{"name", "苹果"}, {"type", "product"}, {"offset", "0"}, {"limit", "20"}}},
      {"/app/select/select_code", {{"code", "6927135000016"}}},
      {"/api/qvtm_app_api/getShops",
       {{"scate_id", "1"}, {"sort", "renqi"}, {"keyword", "面"}, {"offset", "0"}, {"limit", "20"}}},
      {"/api/qvtm_app_api/getShopsInfo", {{"shop_id", "3001"}}},
  };
  // The strings hold quotes, a statement terminator, a UNION with LIKE wildcards, and backslash,
  // quote, underscore and percent together.
  const std::vector<std::string> attacks = {"' OR '1'='1", "1; DROP TABLE goods; --",
                                            "%' UNION SELECT * FROM members --", "\\\"_%"};
  // The count is recorded before the attacks so that it can be compared afterwards; a changed
  // count would show rows were changed or lost.
  int walnuts = sb.post("/app/select/select_count", {{"name", "山核桃"}}).json["product_num"];
  expectClearRepliesWithEachFieldAs(sb, routes, attacks);
  // shopOpen is sent unsigned, and a quoted goodsid must still be refused with "n".
  auto shopOpen = sb.postUnsigned("/api/qvtm_app_api/shopOpen", {{"appid", "fajnj"}, {"goodsid", "1' OR '1'='1"}});
  EXPECT_EQ(shopOpen.statusText(), "n");

  // Nothing was lost, and free text was kept as text.
  EXPECT_EQ(sb.post("/app/select/select_count", {{"name", "山核桃"}}).json["product_num"], walnuts);
  // The demo member's password must still work after the attacks.
  EXPECT_EQ(sb.post("/app/login_app/login", {{"mobile", "13700137000"}, {"password", "demo1234"}}).statusText(), "y");
  auto addresses = sb.post("/app/address/address_list", {{"member_id", "1"}}).json["address"];
  bool kept = false;
  // At least one address of member 1 must carry the first attack string as its name, stored
  // exactly as sent.
  for (auto& a : addresses) kept |= a["name"] == "' OR '1'='1";
  EXPECT_TRUE(kept);
  auto lastPage = sb.post("/app/products_app/products", {{"typeid", "826"}, {"offset", "20"}, {"limit", "20"}});
  // Offset 20 with limit 20 returning 7 means type 826 still lists 20 + 7 = 27 products.
  EXPECT_EQ(lastPage.json["products"].size(), 7u);
}

}  // namespace
}  // namespace sandbox::testing
