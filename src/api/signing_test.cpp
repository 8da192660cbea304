#include "api/signing.h"

#include <gtest/gtest.h>

#include "base/crypto/crypto.h"

namespace api {
namespace {

const char* kKey = "0123456789ABCDEF0123456789ABCDEF";

std::string upperMd5(const std::string& s) {
  std::string h = base::crypto::md5Hex(s);
  for (auto& c : h) c = static_cast<char>(toupper(c));
  return h;
}

TEST(Signing, SignsTheSortedPairsFollowedByTheKey) {
  base::Fields f = {{"appid", "fajnj"}, {"typeid", "826"}, {"offset", "0"}, {"limit", "20"}};
  EXPECT_EQ(signatureFor(f, kKey), upperMd5(std::string("appid=fajnj&limit=20&offset=0&typeid=826") + kKey));
}

TEST(Signing, KnownAnswers) {
  // Fixed signatures, not recomputed here: the client and the sandbox share this signer, so only a
  // vector written down once catches a change of the signed text that both sides would make alike.
  struct Case {
    base::Fields fields;
    const char* sign;
  };
  const std::vector<Case> cases = {
      {{{"appid", "fajnj"}, {"typeid", "826"}, {"offset", "0"}, {"limit", "20"}}, "DD7C6F219734A0C63E4156A7CDF5B7D0"},
      // An empty value still signs its "name=".
      {{{"appid", "fajnj"}, {"typeid", "826"}, {"note", ""}}, "A8DF6FA4C398F2E2C4C589DC94754224"},
      // UTF-8, a space and a plus as they are, unescaped; the empty value last.
      {{{"appid", "fajnj"}, {"name", "青禾 a+b"}, {"staff_code", ""}}, "413087E27E3C623A74BDC9057B031476"},
  };
  for (const auto& c : cases) EXPECT_EQ(signatureFor(c.fields, kKey), c.sign) << c.fields.dump();
}

TEST(Signing, ByteOrderNumbersAndNonScalars) {
  // Upper case and digits sort before "_", which sorts before lower case.
  base::Fields f = {{"b", 7}, {"_x", "u"}, {"B", true}, {"a1", 2.5}, {"obj", {{"k", 1}}}, {"arr", {1, 2}}, {"nul", nullptr}};
  EXPECT_EQ(signatureFor(f, kKey), upperMd5(std::string("B=1&_x=u&a1=2.5&b=7") + kKey));
}

TEST(Signing, AddSignLeavesSignOutOfItsOwnInput) {
  base::Fields f = {{"appid", "fajnj"}};
  addSign(f, kKey);
  std::string first = f["sign"];
  addSign(f, kKey);
  EXPECT_EQ(f["sign"], first);
  EXPECT_EQ(first, upperMd5(std::string("appid=fajnj") + kKey));
  EXPECT_EQ(first.size(), 32u);
}

TEST(Crypto, Md5OfKnownTexts) {
  EXPECT_EQ(base::crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(base::crypto::md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

}  // namespace
}  // namespace api
