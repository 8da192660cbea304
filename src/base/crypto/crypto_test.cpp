/*
 * Checks Base64 against known vectors, line breaking and rejected inputs. It runs an RSA-SHA1
 * sign-and-verify round trip, including a public key turned into PKCS #1 form with OpenSSL's
 * decoder and encoder. It also checks random-byte sizes and alphabet, one PBKDF2 vector and one
 * MD5 vector.
 */
#include <gtest/gtest.h>
#include <openssl/decoder.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>

#include "base/crypto/crypto.h"

namespace base::crypto {
namespace {

TEST(Base64, KnownVectors) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, coded] : cases) {
    EXPECT_EQ(base64Encode(plain), coded);
    EXPECT_EQ(base64Decode(coded), plain);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // All 256 byte values survive a round trip, including zero and bytes with the high bit set.
  EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, LinesBreakEvery64Characters) {
  // 48 bytes encode to exactly 64 characters. The 97 bytes here give (99/3)*4 = 132 characters:
  // 64, 64, then 4.
  std::string bytes(48 * 2 + 1, 'x');  // two full lines of 64 characters and a short third
  std::string lines = base64EncodeLines(bytes);
  std::string flat = base64Encode(bytes);
  EXPECT_EQ(lines, flat.substr(0, 64) + "\r\n" + flat.substr(64, 64) + "\r\n" + flat.substr(128));
  // Exactly one full line of output gets no break after it.
  EXPECT_EQ(base64EncodeLines(std::string(48, 'x')), base64Encode(std::string(48, 'x')));  // no trailing break
  EXPECT_EQ(base64Decode(lines), bytes);
  // Breaks between groups and at the end are skipped in both LF and CR LF form.
  EXPECT_EQ(base64Decode("Zm9v\nYmFy\r\n"), "foobar");
}

TEST(Base64, RejectsBadInput) {
  // Each input fails one rule. "Zm9" is too short. "Z===" has padding in position 1. "Zm=v" has
  // data after padding. "Zh==" has leftover bits. The space and the mid-group line break are not
  // in the alphabet. "Zg==Zg==" continues after a padded group.
  for (const char* bad : {"Zm9", "Zm9vY", "Zm9v!mFy", "Zg=", "Z===", "Zg==Zg==", "Zm=v", "Zh==", "Zm9=",
                          "Zm 9v", "Zm\n9v", "Zm9v-_", "====", "Zg==\nZg=="}) {
    EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
  }
}

TEST(Rsa, SignVerifyRoundTrip) {
  RsaKeyPair pair = generateRsaKeyPair(1024);
  EXPECT_NE(pair.privatePem.find("BEGIN PRIVATE KEY"), std::string::npos);
  EXPECT_NE(pair.publicPem.find("BEGIN PUBLIC KEY"), std::string::npos);

  std::string data = "partner=\"2088\"&seller_id=\"shop\"&total_fee=\"0.01\"";
  auto sig = rsaSha1Sign(pair.privatePem, data);
  ASSERT_TRUE(sig);
  // A 1024-bit key gives 1024/8 = 128-byte signatures.
  EXPECT_EQ(sig->size(), 128u);
  EXPECT_EQ(rsaSha1Sign(pair.privatePem, data), sig);  // PKCS #1 v1.5 is deterministic
  EXPECT_TRUE(rsaSha1Verify(pair.publicPem, data, *sig));

  EXPECT_FALSE(rsaSha1Verify(pair.publicPem, data + " ", *sig));
  std::string flipped = *sig;
  // Flips a single bit in the signature, which must be enough to fail verification.
  flipped[10] ^= 1;
  EXPECT_FALSE(rsaSha1Verify(pair.publicPem, data, flipped));
  // A signature must not verify under an unrelated key pair.
  EXPECT_FALSE(rsaSha1Verify(generateRsaKeyPair(1024).publicPem, data, *sig));
}

// The same public key in the PKCS #1 form ("BEGIN RSA PUBLIC KEY").
std::string pkcs1PublicPem(const std::string& spkiPem) {
  EVP_PKEY* key = nullptr;
  // Decodes the SubjectPublicKeyInfo PEM into an EVP_PKEY that the encoder below can write out.
  OSSL_DECODER_CTX* dctx = OSSL_DECODER_CTX_new_for_pkey(&key, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
  auto data = reinterpret_cast<const unsigned char*>(spkiPem.data());
  size_t len = spkiPem.size();
  EXPECT_EQ(OSSL_DECODER_from_data(dctx, &data, &len), 1);
  OSSL_DECODER_CTX_free(dctx);
  // The "type-specific" output structure writes an RSA key in its PKCS #1 form rather than as
  // SubjectPublicKeyInfo.
  OSSL_ENCODER_CTX* ectx = OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", "type-specific", nullptr);
  unsigned char* out = nullptr;
  size_t outLen = 0;
  EXPECT_EQ(OSSL_ENCODER_to_data(ectx, &out, &outLen), 1);
  std::string pem(reinterpret_cast<char*>(out), outLen);
  // The encoder allocated the buffer through OpenSSL, so it is freed with OPENSSL_free.
  OPENSSL_free(out);
  OSSL_ENCODER_CTX_free(ectx);
  EVP_PKEY_free(key);
  return pem;
}

TEST(Rsa, VerifiesWithAPkcs1PublicKey) {
  RsaKeyPair pair = generateRsaKeyPair(1024);
  std::string pkcs1 = pkcs1PublicPem(pair.publicPem);
  ASSERT_NE(pkcs1.find("BEGIN RSA PUBLIC KEY"), std::string::npos);
  auto sig = rsaSha1Sign(pair.privatePem, "data");
  ASSERT_TRUE(sig);
  EXPECT_TRUE(rsaSha1Verify(pkcs1, "data", *sig));
  EXPECT_FALSE(rsaSha1Verify(pkcs1, "datA", *sig));
}

TEST(Rsa, UnreadableKeys) {
  EXPECT_EQ(rsaSha1Sign("not a key", "x"), std::nullopt);
  EXPECT_EQ(rsaSha1Sign("", "x"), std::nullopt);
  EXPECT_FALSE(rsaSha1Verify("not a key", "x", "sig"));
  RsaKeyPair pair = generateRsaKeyPair(1024);
  // A public-key PEM holds no private key, so signing gives nullopt rather than throwing.
  EXPECT_EQ(rsaSha1Sign(pair.publicPem, "x"), std::nullopt);  // a public key cannot sign
}

TEST(Random, SizesAndAlphabet) {
  EXPECT_EQ(randomBytes(0), "");
  EXPECT_EQ(randomBytes(33).size(), 33u);
  // Two 16-byte draws matching would take odds of 2^-128, so equal output means the source is not
  // random.
  EXPECT_NE(randomBytes(16), randomBytes(16));
  std::string hex = randomHexUpper(31);
  EXPECT_EQ(hex.size(), 31u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(Pbkdf2, Rfc7914Vector) {
  // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1, 64).
  std::string out = pbkdf2Sha256("passwd", "salt", 1, 64);
  // Lower-case hex keeps the comparison in the same form as the published vector.
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned char b : out) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  EXPECT_EQ(text,
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(Md5, KnownVector) { EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72"); }

}  // namespace
}  // namespace base::crypto
