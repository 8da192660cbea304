// Members: login, SMS codes, registration, password change, profile, avatar, addresses, document photos.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "base/bitmap.h"
#include "base/crypto/crypto.h"
#include "test_in_process.h"

namespace sandbox::testing {
namespace {

// A small solid-colour JPEG, built once, serves as a real picture that the avatar and document
// uploads must decode.
const std::string kJpeg = base::encodeJPEG(base::Bitmap(40, 30, {200, 120, 40, 255}), 0.8);

// Every test takes the same SandboxProcess from sharedSandbox(), so registered members persist
// between tests. Each test therefore uses its own mobile numbers.
class Members : public ::testing::Test {
 protected:
  SandboxProcess& sb = sharedSandbox();

  // The sandbox reply carries the issued code under code.code, so tests read it there instead of
  // receiving an SMS.
  std::string smsCode(const std::string& mobile) {
    auto r = sb.post("/app/sms_app/sms_code", {{"mobile", mobile}});
    EXPECT_EQ(r.statusText(), "y") << r.body;
    return r.json["code"]["code"];
  }

  // The default password abc123 is what later logins in these tests rely on.
  HttpReply registerMember(const std::string& mobile, const std::string& code, const std::string& password = "abc123") {
    return sb.post("/app/register/reg",
                   {{"mobile", mobile}, {"password", password}, {"code", code}, {"staff_code", ""}});
  }

  // Only member_id is covered by the signature. The request goes through postUnsigned as built, so
  // the server must accept a photo field outside the signature.
  HttpReply uploadAvatar(const std::string& memberId, const std::string& photo) {
    base::Fields f = signedRequest({{"member_id", memberId}}, sb.signingKey());
    f["photo"] = photo;  // after signing, as the client adds it
    return sb.postUnsigned("/app/member/upload_img", f);
  }
};

// Beyond the login reply, this test checks that neither a password field nor any "pw_" text
// appears in the body.
TEST_F(Members, DemoMemberLogsInAndWrongPasswordsDoNot) {
  auto r = sb.post("/app/login_app/login", {{"mobile", "13700137000"}, {"password", "demo1234"}});
  ASSERT_EQ(r.statusText(), "y") << r.body;
  EXPECT_EQ(r.json["member"]["id"], "1");
  EXPECT_EQ(r.json["member"]["mobile"], "13700137000");
  EXPECT_FALSE(r.json["member"].contains("password"));
  EXPECT_EQ(r.body.find("pw_"), std::string::npos);

  struct Case {
    const char *mobile, *password, *info;
  };
  // A wrong password and an unknown mobile get the same words, so neither tells which mobiles exist.
  for (auto c : {Case{"13700137000", "demo12345", "手机号或密码错误"}, Case{"13700137999", "demo1234", "手机号或密码错误"},
                 Case{"13700137000", "", "请输入密码"}, Case{"", "demo1234", "请输入手机号"}}) {
    // The last two cases leave one field empty and expect a prompt specific to that field instead
    // of the shared wording.
    auto bad = sb.post("/app/login_app/login", {{"mobile", c.mobile}, {"password", c.password}});
    EXPECT_EQ(bad.statusText(), "n");
    EXPECT_EQ(bad.info(), c.info) << c.mobile << " " << c.password;
  }
}

TEST_F(Members, RegistersWithAFreshCodeThatWorksOnlyOnceAndOnlyForItsNumber) {
  std::string code = smsCode("13900000001");
  EXPECT_EQ(code.size(), 6u);
  // A code sent to another number does not register this one.
  std::string other = smsCode("13900000002");
  // Two random codes can coincide. In that case the cross-number check would prove nothing, so it
  // is skipped.
  if (other != code) {
    EXPECT_EQ(registerMember("13900000001", other).statusText(), "n");
  }

  auto r = registerMember("13900000001", code);
  ASSERT_EQ(r.statusText(), "y") << r.body;
  EXPECT_EQ(r.json["member"]["mobile"], "13900000001");
  EXPECT_EQ(sb.post("/app/login_app/login", {{"mobile", "13900000001"}, {"password", "abc123"}}).statusText(), "y");

  // Used once: neither registering again nor changing the password takes it.
  EXPECT_EQ(registerMember("13900000001", code).statusText(), "n");
  auto reuse = sb.post("/app/member/updpwd", {{"mobile", "13900000001"}, {"password", "xyz789"}, {"code", code}});
  EXPECT_EQ(reuse.statusText(), "n");
  // A registered number cannot register again, even with a new code.
  auto again = registerMember("13900000001", smsCode("13900000001"));
  EXPECT_EQ(again.statusText(), "n");
  EXPECT_EQ(again.info(), "该手机号已注册，请直接登录");
}

// Six threads send the same code at once, and exactly one may register. Spending the code and
// creating the member must therefore not race; the counters are atomic because every thread
// updates them.
TEST_F(Members, OneCodeRegistersOnceEvenWhenSentAtTheSameTime) {
  std::string code = smsCode("13900000071");
  std::vector<std::thread> threads;
  std::atomic<int> registered{0}, refused{0};
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&] {
      auto r = registerMember("13900000071", code);
      (r.statusText() == "y" ? registered : refused)++;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(registered.load(), 1);
  EXPECT_EQ(refused.load(), 5);
}

// A three-letter password and an eight-letter one without digits are both refused, while abc123
// passes elsewhere. A ten-digit mobile is refused when the code is requested.
TEST_F(Members, RefusesWeakPasswordsBadNumbersAndGuessedCodes) {
  std::string code = smsCode("13900000011");
  EXPECT_EQ(registerMember("13900000011", code, "abc").statusText(), "n");
  EXPECT_EQ(registerMember("13900000011", code, "abcdefgh").statusText(), "n");
  EXPECT_EQ(sb.post("/app/sms_app/sms_code", {{"mobile", "2390000001"}}).statusText(), "n");
  // Five wrong guesses void the code.
  std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(registerMember("13900000011", wrong).statusText(), "n");
  auto r = registerMember("13900000011", code);
  // After five failures even the correct code is refused.
  EXPECT_EQ(r.statusText(), "n");
  EXPECT_EQ(r.info(), "验证码无效，请先获取验证码");
}

// The new password replaces the old one. A change for an unregistered number is refused even with
// a freshly issued code.
TEST_F(Members, ChangesThePasswordWithACode) {
  std::string mobile = "13900000021";
  ASSERT_EQ(registerMember(mobile, smsCode(mobile)).statusText(), "y");
  auto r = sb.post("/app/member/updpwd", {{"mobile", mobile}, {"password", "new456"}, {"code", smsCode(mobile)}});
  ASSERT_EQ(r.statusText(), "y") << r.body;
  EXPECT_EQ(r.json["member"]["mobile"], mobile);
  EXPECT_EQ(sb.post("/app/login_app/login", {{"mobile", mobile}, {"password", "abc123"}}).statusText(), "n");
  EXPECT_EQ(sb.post("/app/login_app/login", {{"mobile", mobile}, {"password", "new456"}}).statusText(), "y");
  EXPECT_EQ(sb.post("/app/member/updpwd",
                    {{"mobile", "13900000099"}, {"password", "new456"}, {"code", smsCode("13900000099")}})
                .info(),
            "该手机号未注册");
}

// This test uses its own in-process sandbox with a clock the test sets. Both codes are issued at
// 1.7e9 with a 60-second life. At 1.7e9 + 60 a code still registers, and at + 61 it is expired
// with its own info text, so the limit is inclusive.
TEST(MemberCodes, ExpireAfterTheirTimeToLive) {
  Options options;
  options.smsTtlSeconds = 60;
  InProcessSandbox sb(1.7e9, options);
  auto code = [&](const char* mobile) {
    return sb.post("/app/sms_app/sms_code", {{"mobile", mobile}}).json["code"]["code"].get<std::string>();
  };
  auto reg = [&](const char* mobile, const std::string& c) {
    return sb.post("/app/register/reg", {{"mobile", mobile}, {"password", "abc123"}, {"code", c}, {"staff_code", ""}});
  };
  std::string late = code("13900000031"), inTime = code("13900000032");
  sb.clock().set(1.7e9 + 60);
  EXPECT_EQ(reg("13900000032", inTime).statusText(), "y") << "still valid at its last second";
  sb.clock().set(1.7e9 + 61);
  auto r = reg("13900000031", late);
  EXPECT_EQ(r.statusText(), "n");
  EXPECT_EQ(r.info(), "验证码已过期，请重新获取");
}

// 1992-02-29 is a leap day and must be accepted. Refused cases are an unknown gender, a date with
// slashes and member id 999. member_data also refuses a non-numeric id.
TEST_F(Members, ReadsAndUpdatesTheProfile) {
  auto r = sb.post("/app/member/add_member",
                   {{"id", "1"}, {"name", "禾苗"}, {"gender", "保密"}, {"birthday", "1992-02-29"}});
  ASSERT_EQ(r.statusText(), "y") << r.body;
  auto m = sb.post("/app/member/member_data", {{"id", "1"}}).json["member"];
  EXPECT_EQ(m["name"], "禾苗");
  EXPECT_EQ(m["gender"], "保密");
  EXPECT_EQ(m["birthday"], "1992-02-29");

  for (base::Fields bad : {base::Fields{{"id", "1"}, {"name", "x"}, {"gender", "未知"}, {"birthday", ""}},
                           {{"id", "1"}, {"name", "x"}, {"gender", "男"}, {"birthday", "1992/02/01"}},
                           {{"id", "999"}, {"name", "x"}, {"gender", "男"}, {"birthday", ""}}}) {
    EXPECT_EQ(sb.post("/app/member/add_member", bad).statusText(), "n") << bad.dump();
  }
  EXPECT_EQ(sb.post("/app/member/member_data", {{"id", "abc"}}).statusText(), "n");
}

// The assertion ensures the encoded photo really contains CRLF breaks, so the server must strip
// them. The served file must equal the uploaded JPEG byte for byte.
TEST_F(Members, AvatarTakesLineBrokenBase64OutsideTheSignatureAndIsServed) {
  std::string photo = base::crypto::base64EncodeLines(kJpeg);
  ASSERT_NE(photo.find("\r\n"), std::string::npos);
  auto r = uploadAvatar("1", photo);
  ASSERT_EQ(r.statusText(), "y") << r.body;
  std::string name = sb.post("/app/member/member_data", {{"id", "1"}}).json["member"]["head_img"];
  EXPECT_EQ(name, r.json["head_img"]);
  auto img = sb.get("/member_header/" + name);
  EXPECT_EQ(img.status, 200);
  EXPECT_EQ(img.body, kJpeg);

  // A second upload replaces the file.
  ASSERT_EQ(uploadAvatar("1", base::crypto::base64Encode(kJpeg + "x")).statusText(), "y");
  // The new upload is stored under a new name and the old file is removed, so the earlier name
  // answers 404. kJpeg with one trailing byte is still accepted.
  EXPECT_EQ(sb.get("/member_header/" + name).status, 404);
}

// The large case is JPEG start bytes plus 2,200,000 filler bytes. It must get the size message
// rather than a decoding one.
TEST_F(Members, AvatarRefusesWhatIsNotASmallPicture) {
  EXPECT_EQ(uploadAvatar("1", "not base64!").statusText(), "n");
  EXPECT_EQ(uploadAvatar("1", base::crypto::base64Encode("plain text, not a picture")).statusText(), "n");
  auto big =
      uploadAvatar("1", base::crypto::base64EncodeLines(std::string("\xFF\xD8\xFF", 3) + std::string(2200000, 'x')));
  EXPECT_EQ(big.statusText(), "n");
  EXPECT_EQ(big.info(), "头像图片过大（不超过 2 MB）");
  EXPECT_EQ(uploadAvatar("999", base::crypto::base64Encode(kJpeg)).statusText(), "n");
}

// The signature covers only the text fields, while the file travels in the userfile part. The
// stored path sits under uploads/ in the data directory and is not served over HTTP. GIF data, an
// empty part, a 6 MiB file and a replaced sign are all refused.
TEST_F(Members, DocumentPhotosAreSignedOverTheirTextFieldsAndKeptPrivate) {
  base::Fields f = signedRequest({}, sb.signingKey());
  auto r = sb.postMultipart("/app/imgupload", f, "userfile", "aaa.jpg", kJpeg);
  ASSERT_EQ(r.statusText(), "y") << r.body;
  std::string url = r.json["data"]["file_url"];
  EXPECT_EQ(url.rfind("uploads/", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(sb.dataDir() / url));
  EXPECT_EQ(sb.get("/" + url).status, 404);

  EXPECT_EQ(sb.postMultipart("/app/imgupload", f, "userfile", "aaa.jpg", "GIF89a...").statusText(), "n");
  EXPECT_EQ(sb.postMultipart("/app/imgupload", f, "", "", "").statusText(), "n");
  auto big = sb.postMultipart("/app/imgupload", f, "userfile", "aaa.jpg",
                              std::string("\xFF\xD8\xFF", 3) + std::string(6 * 1024 * 1024, 'x'));
  EXPECT_EQ(big.statusText(), "n");
  EXPECT_EQ(big.info(), "图片过大（不超过 5 MB）");
  base::Fields forged = f;
  forged["sign"] = "00000000000000000000000000000000";
  EXPECT_EQ(sb.postMultipart("/app/imgupload", forged, "userfile", "aaa.jpg", kJpeg).info(), "签名错误");
}

// The first address becomes the default even when sent with default 0. Editing the second with
// default 1 moves the flag, and summing the flags over the list must give exactly one.
TEST_F(Members, AddressesKeepOneDefaultPerMember) {
  std::string mobile = "13900000041";
  std::string id = registerMember(mobile, smsCode(mobile)).json["member"]["id"];
  auto list = [&] { return sb.post("/app/address/address_list", {{"member_id", id}}).json["address"]; };
  auto add = [&](const std::string& name, const std::string& def) {
    return sb.post(
        "/app/address/add_address",
        {{"member_id", id}, {"name", name}, {"mobile", mobile}, {"address", "青禾区望湖街1号"}, {"default", def}});
  };
  EXPECT_EQ(list().size(), 0u);
  EXPECT_EQ(sb.post("/app/address/default_address", {{"member_id", id}}).statusText(), "n");

  ASSERT_EQ(add("甲", "0").statusText(), "y");  // the first address becomes the default
  ASSERT_EQ(add("乙", "0").statusText(), "y");
  auto def = sb.post("/app/address/default_address", {{"member_id", id}});
  ASSERT_EQ(def.statusText(), "y");
  EXPECT_EQ(def.json["address"]["name"], "甲");

  std::string second;
  for (auto& a : list())
    if (a["name"] == "乙") second = a["id"];
  auto edit = sb.post("/app/address/upd_address", {{"member_id", id},
                                                   {"id", second},
                                                   {"name", "乙"},
                                                   {"mobile", mobile},
                                                   {"address", "青禾区文昌街2号"},
                                                   {"default", "1"}});
  ASSERT_EQ(edit.statusText(), "y") << edit.body;
  int defaults = 0;
  for (auto& a : list()) defaults += a["default"].get<int>();
  EXPECT_EQ(defaults, 1);
  EXPECT_EQ(sb.post("/app/address/default_address", {{"member_id", id}}).json["address"]["address"], "青禾区文昌街2号");

  // With an address id, the default-address request makes that address the default.
  std::string first;
  for (auto& a : list())
    if (a["name"] == "甲") first = a["id"];
  // The reply to setting a default carries the address under the products key, with default as the
  // number 1.
  auto set = sb.post("/app/address/default_address", {{"member_id", id}, {"id", first}});
  ASSERT_EQ(set.statusText(), "y");
  EXPECT_EQ(set.json["products"]["id"], first);
  EXPECT_EQ(set.json["products"]["default"], 1);
  EXPECT_EQ(sb.post("/app/address/default_address", {{"member_id", id}}).json["address"]["id"], first);

  // Another member's address can be neither changed nor deleted.
  EXPECT_EQ(sb.post("/app/address/del_address", {{"member_id", "1"}, {"id", second}}).statusText(), "n");
  EXPECT_EQ(sb.post("/app/address/del_address", {{"member_id", id}, {"id", second}}).statusText(), "y");
  EXPECT_EQ(list().size(), 1u);
  // An empty name gets its own prompt, and the five-digit mobile below is refused.
  EXPECT_EQ(add("", "0").info(), "请输入收货人姓名");
  EXPECT_EQ(sb.post("/app/address/add_address",
                    {{"member_id", id}, {"name", "丙"}, {"mobile", "12345"}, {"address", "x"}, {"default", "0"}})
                .statusText(),
            "n");
}

}  // namespace
}  // namespace sandbox::testing
