// The pieces that need no HTTP: form decoding, drawn pictures and their paths, passwords, barcodes.

#include <zlib.h>

#include <gtest/gtest.h>

#include "base/crypto/crypto.h"
#include "control.h"
#include "form.h"
#include "images.h"
#include "passwords.h"
#include "payment.h"
#include "seed.h"

namespace sandbox {
namespace {

// Escapes decode as UTF-8 bytes, '+' becomes a space while "%2B" stays a plus, and a name with no
// '=' gets an empty value.
TEST(Form, DecodesEscapesAndPlus) {
  FormResult r = decodeForm("appid=fajnj&name=%E4%B8%B2%E4%B8%B2&note=a+b%2Bc&empty=&flag");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.fields["name"], "串串");
  EXPECT_EQ(r.fields["note"], "a b+c");
  EXPECT_EQ(r.fields["empty"], "");
  EXPECT_EQ(r.fields["flag"], "");
}

TEST(Form, RefusesBrokenEscapesEmptyNamesAndRepeatedNames) {
  // In order: a cut-off escape, non-hex digits, a lone '%', an empty name and a repeated name.
  for (const char* body : {"a=%E4%B", "a=%zz", "a=1%", "=x", "a=1&a=2"}) {
    SCOPED_TRACE(body);
    EXPECT_NE(decodeForm(body).error, "");
  }
}

TEST(Pictures, RenderAValidPngOfTheAskedSize) {
  std::string png = renderPng({64, 48, pictureSeed("gift_imgs/g_1.png")});
  // 33 bytes cover the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13, CRC
  // 4.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto u32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // Width and height are the first two big-endian words of the IHDR data.
  EXPECT_EQ(u32(16), 64u);
  EXPECT_EQ(u32(20), 48u);
  // The IDAT chunk inflates to one filter byte and 3 bytes a pixel per row.
  size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // A chunk's length sits in the four bytes before its type; this reads the first IDAT only.
  uint32_t len = u32(idat - 4);
  // 48 rows of 1 + 64 × 3 = 193 bytes, 9264 in all; more inflated data than this would make
  // uncompress fail.
  std::string raw(48 * (64 * 3 + 1), '\0');
  uLongf rawLen = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen,
                       reinterpret_cast<const Bytef*>(png.data() + idat + 4), len),
            Z_OK);
  // A smaller inflated size would show the rows came out short.
  EXPECT_EQ(rawLen, raw.size());
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  // Same path, same picture; another path, another picture.
  EXPECT_EQ(png, renderPng({64, 48, pictureSeed("gift_imgs/g_1.png")}));
  EXPECT_NE(png, renderPng({64, 48, pictureSeed("gift_imgs/g_2.png")}));
}

TEST(Pictures, PathsStayInsideTheirFolder) {
  // The leading slash, an /app/ prefix and doubled slashes are dropped, leaving folder and file
  // name.
  EXPECT_EQ(splitImagePath("/gift_imgs/g_1.png"), std::make_pair(std::string("gift_imgs"), std::string("g_1.png")));
  EXPECT_EQ(splitImagePath("/app//food_imgs/f_3001.png"),
            std::make_pair(std::string("food_imgs"), std::string("f_3001.png")));
  EXPECT_EQ(splitImagePath("/app/start_imgs/start_1.png"),
            std::make_pair(std::string("start_imgs"), std::string("start_1.png")));
  // Traversal, a nested path, unknown folders, an empty or hidden name and an escaped slash all
  // give nothing.
  for (const char* bad :
       {"/gift_imgs/../keys/signing-key", "/gift_imgs/..", "/member_header/a/b.png", "/keys/signing-key",
        "/sandbox.sqlite3", "/gift_imgs/", "/gift_imgs/.hidden", "/uploads/x.jpg", "/gift_imgs/a%2fb"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(splitImagePath(bad));
  }
}

TEST(Passwords, HashVerifyAndRule) {
  PasswordHash h = hashPassword("abc123");
  EXPECT_EQ(h.hash.size(), 32u);
  EXPECT_TRUE(verifyPassword("abc123", h));
  EXPECT_FALSE(verifyPassword("abc124", h));
  // A fresh salt each call, so one password hashes differently twice.
  EXPECT_NE(hashPassword("abc123").salt, h.salt);

  EXPECT_EQ(passwordProblem("abc123"), "");
  EXPECT_EQ(passwordProblem("a-b_c."), "");
  // Too short, letters only, digits only, a space, non-ASCII characters, and 21 characters.
  for (const char* bad : {"abc12", "abcdefgh", "12345678", "abc 123", "密码abc123", "abcdefghij1234567890x"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(passwordProblem(bad), "");
  }
}

TEST(Barcodes, Ean13CheckDigit) {
  // Digits weigh 1, 3, 1, 3 from the left: for 400638133393 the sum is 20 + 3 × 23 = 89, so the
  // check digit is 1.
  EXPECT_EQ(ean13("692713500001"), "6927135000016");
  EXPECT_EQ(ean13("400638133393"), "4006381333931");
}

TEST(RequestLog, RedactsSecretsButKeepsBarcodes) {
  nlohmann::json fields = {{"mobile", "13700137000"}, {"password", "x"}, {"code", "123456"}, {"sign", "AB"},
                           {"photo", "QUJD"}};
  // Secrets become ***, and the Base64 photo shows only its length.
  auto r = RequestLog::redact("/app/register/reg", fields);
  EXPECT_EQ(r["mobile"], "13700137000");
  EXPECT_EQ(r["password"], "***");
  EXPECT_EQ(r["code"], "***");
  EXPECT_EQ(r["sign"], "***");
  EXPECT_EQ(r["photo"], "<4 characters>");
  // On the barcode lookup path code is a barcode and is kept.
  EXPECT_EQ(RequestLog::redact("/app/select/select_code", {{"code", "6927135000016"}})["code"], "6927135000016");
  // Inside an Alipay order string only the sign value is masked.
  EXPECT_EQ(RequestLog::redact("/pay/alipay", {{"order", R"(a="1"&sign="QUJD%2B"&sign_type="RSA")"}})["order"],
            R"(a="1"&sign="***"&sign_type="RSA")");
}

TEST(Money, AmountsAreWholeCentsAboveZero) {
  // Up to two decimals; 100000 yuan is still accepted.
  for (auto [text, cents] : {std::pair{"25", 2500}, {"25.5", 2550}, {"25.50", 2550}, {"0.01", 1}, {"100000", 10000000}})
    EXPECT_EQ(parseCents(text), cents) << text;
  // Zero, negatives, three decimals, a bare dot on either side, exponents, commas, spaces, letters
  // and the too-large value are all refused.
  for (const char* bad : {"", "0", "0.00", "-1", "1.234", "1.", ".5", "1e3", "1,5", " 1", "12a", "9999999999"})
    EXPECT_EQ(parseCents(bad), std::nullopt) << bad;
  EXPECT_EQ(centsText(2550), "25.50");
  EXPECT_EQ(centsText(7), "0.07");
}

TEST(Money, IdListsAreWholeNumbersEachOnce) {
  EXPECT_EQ(idList("12,15,20", "x"), (std::vector<int64_t>{12, 15, 20}));
  // A repeated id is kept once, in first-seen order.
  EXPECT_EQ(idList("12,12,15", "x"), (std::vector<int64_t>{12, 15}));
  for (const char* bad : {"", "12,", ",12", "12,,15", "12;15", "1 2", "-1"}) {
    SCOPED_TRACE(bad);
    // Any malformed list throws Refusal, an empty one and a negative id included.
    EXPECT_THROW(idList(bad, "x"), Refusal);
  }
}

TEST(Payment, AlipayOrderStringsSplitIntoTheSignedTextItsPairsAndTheSignature) {
  std::string text = R"(partner="2088000000000001"&seller_id="a@b.example"&out_trade_no="QH1"&total_fee="25.50")";
  std::string signature = "\x01\x02\xFB\xFF";
  ASSERT_EQ(base::crypto::base64Encode(signature), "AQL7/w==");
  // The signature is the percent-escaped Base64 of the four bytes above.
  auto order = parseAlipayOrder(text + "&sign=\"AQL7%2Fw%3D%3D\"&sign_type=\"RSA\"");
  ASSERT_TRUE(order);
  EXPECT_EQ(order->signedText, text);
  EXPECT_EQ(order->pairs.at("total_fee"), "25.50");
  // Only the four signed pairs; sign and sign_type are kept apart.
  EXPECT_EQ(order->pairs.size(), 4u);
  EXPECT_EQ(order->signature, signature);
  EXPECT_EQ(order->signType, "RSA");

  // Refused: no signature, no sign_type, a pair after sign_type, a repeated key, an unquoted
  // value, an empty pair, and a signature that is not Base64.
  for (std::string bad : {text, text + "&sign=\"AQL7%2Fw%3D%3D\"", text + "&sign=\"AQL7\"&sign_type=\"RSA\"&x=\"1\"",
                          text + "&partner=\"1\"&sign=\"AQL7\"&sign_type=\"RSA\"", std::string("partner=2088&sign=\"AQL7\"&sign_type=\"RSA\""),
                          text + "&&sign=\"AQL7\"&sign_type=\"RSA\"", text + "&sign=\"@@@\"&sign_type=\"RSA\""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseAlipayOrder(bad));
  }
}

TEST(Payment, WechatSignIsTheUpperCaseMd5OfTheSortedPairsAndTheKey) {
  std::map<std::string, std::string> fields = {{"prepayid", "wx1"}, {"appid", "wxa"}, {"timestamp", "10"}};
  // Names sorted: appid before prepayid before timestamp, then the key.
  std::string expected = base::crypto::md5Hex("appid=wxa&prepayid=wx1&timestamp=10&key=K");
  for (char& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(wechatSign(fields, "K"), expected);
  EXPECT_NE(wechatSign(fields, "L"), expected);
}

TEST(RequestLog, KeepsTheNewestWithinItsCapacity) {
  // Capacity 3 keeps the last three of five entries.
  RequestLog log(3);
  for (int i = 0; i < 5; ++i) log.add({{"path", std::to_string(i)}});
  auto all = log.since(0);
  ASSERT_EQ(all.size(), 3u);
  // Sequence numbers start at 1, so paths 2 to 4 carry 3 to 5.
  EXPECT_EQ(all[0]["seq"], 3);
  EXPECT_EQ(all[2]["path"], "4");
  // since is exclusive: since(4) gives only the entry with sequence 5.
  EXPECT_EQ(log.since(4).size(), 1u);
}

}  // namespace
}  // namespace sandbox
