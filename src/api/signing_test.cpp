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
