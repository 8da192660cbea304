/*
 * Tests the order signer's pieces: the order text's field order and gaps, the rejection of quotes,
 * signature escaping, the full sign-and-verify path with a fresh key, failures on unusable keys,
 * and WeChat field copying with time-stamp clamping. fullReply supplies one reply with every field
 * set, and each test copies and alters it. SignerTest writes a newly generated RSA private key
 * into a temporary home before each signer test; the settings are pointed at that file.
 */
#include "shop/order_signer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/crypto/crypto.h"
#include "base/testing/temp_home.h"

namespace shop {
namespace {

// Every reply field that reaches the order text is set here, so a test that resets one sees
// exactly that pair disappear.
model::OrderAlipayResp fullReply() {
  model::OrderAlipayResp r;
  r.out_trade_no = "QX2026001";
  r.subject = "青禾土特产";
  r.body = "笋干 x2";
  r.total_fee = "36.00";
  r.notify_url = "http://127.0.0.1:1/pay/alipay/notify";
  return r;
}

TEST(OrderText, PairsStandInTheProvidersOrderAndAbsentOnesLeaveNoGap) {
  AlipayMerchant merchant{"2088000000000001", "pay@example.org"};
  EXPECT_EQ(alipayOrderText(merchant, fullReply()),
            "partner=\"2088000000000001\"&seller_id=\"pay@example.org\"&out_trade_no=\"QX2026001\""
            "&subject=\"青禾土特产\"&body=\"笋干 x2\"&total_fee=\"36.00\""
            "&notify_url=\"http://127.0.0.1:1/pay/alipay/notify\"&service=\"mobile.securitypay.pay\""
            "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"");

  // With subject and body reset and no partner, the text must start at seller_id and go straight
  // from out_trade_no to total_fee.
  auto partial = fullReply();
  partial.body.reset();
  partial.subject.reset();
  std::string text = alipayOrderText({std::nullopt, "pay@example.org"}, partial).value_or("");
  EXPECT_EQ(text.rfind("seller_id=\"pay@example.org\"&out_trade_no=\"QX2026001\"&total_fee=", 0), 0u) << text;
  EXPECT_EQ(text.find("&&"), std::string::npos);
  EXPECT_EQ(text.find("body"), std::string::npos);
}

// A value holding the format's quote could end its pair early and add or change a field: the desktop
// sheet once showed "￥0.01" for a string whose signed amount was 55.90. No text, whichever value it is.
TEST(OrderText, AValueHoldingAQuoteGivesNoOrderText) {
  AlipayMerchant merchant{"2088000000000001", "pay@example.org"};
  // Member pointers let one loop place the injected value in each reply field that reaches the
  // order text, one field at a time.
  for (auto field : {&model::OrderAlipayResp::subject, &model::OrderAlipayResp::body,
                     &model::OrderAlipayResp::out_trade_no, &model::OrderAlipayResp::notify_url,
                     &model::OrderAlipayResp::total_fee}) {
    auto reply = fullReply();
    reply.*field = "x\"&total_fee=\"0.01";
    EXPECT_EQ(alipayOrderText(merchant, reply), std::nullopt) << *(reply.*field);
  }
  // A quote in a merchant value is rejected the same way as one in the reply.
  EXPECT_EQ(alipayOrderText({"2088\"", "pay@example.org"}, fullReply()), std::nullopt);
  // "&" and "=" inside quotes add nothing: the provider reads a value up to its closing quote.
  auto reply = fullReply();
  reply.subject = "A&B=1";
  EXPECT_NE(alipayOrderText(merchant, reply), std::nullopt);
}

TEST(OrderText, SignatureEscapesOnlyTheReservedCharacters) {
  // '+', '/' and '=' come out as %2B, %2F and %3D. Letters, digits and "-_.~" pass through
  // unchanged.
  EXPECT_EQ(escapeSignature("ab+/c=="), "ab%2B%2Fc%3D%3D");
  EXPECT_EQ(escapeSignature("!*'();:@&$,?%#[]"), "%21%2A%27%28%29%3B%3A%40%26%24%2C%3F%25%23%5B%5D");
  EXPECT_EQ(escapeSignature("AZaz09-_.~"), "AZaz09-_.~");
}

class SignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh key pair. Only the private PEM is written, to the file the settings
    // will later name.
    keys = base::crypto::generateRsaKeyPair(1024);
    keyPath = home.path() / "alipay-private.pem";
    std::ofstream(keyPath) << keys.privatePem;
  }
  base::testing::TempHome home{"signer"};
  base::crypto::RsaKeyPair keys;
  std::filesystem::path keyPath;
};

TEST_F(SignerTest, TheSignedStringCarriesAnRsaSha1SignatureOfTheOrderText) {
  home.setSetting("alipayPartner", "2088000000000001");
  home.setSetting("alipaySeller", "pay@example.org");
  home.setSetting("alipayPrivateKeyPath", keyPath.string());
  // The directory's entry count is taken before signing, so the end of the test can show that
  // signing created no file.
  auto before = std::filesystem::directory_iterator(home.path());
  size_t filesBefore = size_t(std::distance(before, std::filesystem::directory_iterator()));

  auto orderString = signedAlipayOrderString(fullReply());
  ASSERT_TRUE(orderString);
  std::string text = alipayOrderText(AlipayMerchant::fromSettings(), fullReply()).value_or("");
  // The signed string must begin with the exact order text built from the same settings, followed
  // by the sign key.
  ASSERT_EQ(orderString->rfind(text + "&sign=\"", 0), 0u);
  // 7 is the length of '&sign="', so tail starts at the escaped signature.
  std::string tail = orderString->substr(text.size() + 7);
  ASSERT_TRUE(tail.ends_with("\"&sign_type=\"RSA\""));
  std::string escaped = tail.substr(0, tail.size() - std::string("\"&sign_type=\"RSA\"").size());
  // No raw '+', '/' or '=' may remain once the signature is escaped.
  EXPECT_EQ(escaped.find_first_of("+/="), std::string::npos);

  std::string base64;
  // Undoes the percent-escaping: each '%' and the two hex digits after it become one character,
  // and every other character passes through.
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%') {
      base64 += char(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      base64 += escaped[i];
    }
  }
  auto signature = base::crypto::base64Decode(base64);
  ASSERT_TRUE(signature);
  // The signature verifies with the matching public key over the exact text, and fails once a
  // single space is appended.
  EXPECT_TRUE(base::crypto::rsaSha1Verify(keys.publicPem, text, *signature));
  EXPECT_FALSE(base::crypto::rsaSha1Verify(keys.publicPem, text + " ", *signature));

  // The key is read where it lies and written nowhere.
  auto after = std::filesystem::directory_iterator(home.path());
  EXPECT_EQ(size_t(std::distance(after, std::filesystem::directory_iterator())), filesBefore);
}

TEST_F(SignerTest, NoSignatureWithoutAUsableKey) {
  // These each give no signature: no path, a missing file, and a file holding a public key instead
  // of a private one. Only the generated private key signs.
  EXPECT_FALSE(OrderSigner(std::nullopt).sign("a=\"1\""));
  EXPECT_FALSE(OrderSigner((home.path() / "missing.pem").string()).sign("a=\"1\""));
  std::ofstream(home.path() / "public.pem") << keys.publicPem;
  EXPECT_FALSE(OrderSigner((home.path() / "public.pem").string()).sign("a=\"1\""));
  // signedAlipayOrderString passes the signer's failure through as nullopt.
  EXPECT_FALSE(signedAlipayOrderString(fullReply(), OrderSigner(std::nullopt)));
  EXPECT_TRUE(OrderSigner(keyPath.string()).sign("a=\"1\""));
}

TEST(PayRequest, FieldsComeFromTheServerAndTheTimeStampIsHeldToItsRange) {
  model::OrderWeixinPayResp w;
  w.appid = "wx0123";
  w.partnerid = "p1";
  w.prepayid = "pre";
  w.noncestr = "nonce";
  w.package = "Sign=WXPay";
  w.sign = "AB";
  // The .9 fraction must be dropped, not rounded.
  w.timestamp = 1700000000.9;
  auto req = payReqOf(w);
  EXPECT_EQ(req.openID, "wx0123");
  EXPECT_EQ(req.partnerId, "p1");
  EXPECT_EQ(req.prepayId, "pre");
  EXPECT_EQ(req.nonceStr, "nonce");
  EXPECT_EQ(req.package, "Sign=WXPay");
  EXPECT_EQ(req.sign, "AB");
  EXPECT_EQ(req.timeStamp, 1700000000u);

  const struct {
    double in;
    uint32_t out;
  } stamps[] = {{std::nan(""), 0},       {-5, 0},          {-0.5, 0},           {4294967295.7, 4294967295u},
                {1e300, 4294967295u},    {std::numeric_limits<double>::infinity(), 4294967295u}};
  for (const auto& s : stamps) {
    w.timestamp = s.in;
    EXPECT_EQ(payReqOf(w).timeStamp, s.out) << s.in;
  }
}

TEST(PayRequest, ASignOfFewerThanTwoCharactersIsNotUsable) {
  model::OrderWeixinPayResp w;
  // A reply with no sign at all is not usable.
  EXPECT_FALSE(hasUsableWeixinSign(w));
  // '签' is one character of three UTF-8 bytes, so it fails like 'A'. '签名' is two characters and
  // passes like 'AB'.
  for (auto [sign, usable] : {std::pair{"", false}, {"A", false}, {"签", false}, {"AB", true}, {"签名", true}}) {
    w.sign = sign;
    EXPECT_EQ(hasUsableWeixinSign(w), usable) << sign;
  }
}

}  // namespace
}  // namespace shop
