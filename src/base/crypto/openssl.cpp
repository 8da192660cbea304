// RSA signatures, key generation, random bytes and PBKDF2 through the OpenSSL 3 EVP interface.
#include <openssl/bio.h>
#include <openssl/decoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>

#include "base/crypto/crypto.h"

namespace base::crypto {

namespace {

// One deleter with an overload per OpenSSL type, so each unique_ptr alias below frees its object
// with the matching free call.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Bio = std::unique_ptr<BIO, Free>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Free>;

// The memory BIO reads the view's bytes where they are, so the PEM text must outlive the returned
// BIO.
Bio memoryBio(std::string_view pem) {
  return Bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

// A null key counts as not RSA, so every reader below turns a failed parse and a key of another
// algorithm alike into null.
bool isRsa(const Key& key) { return key && EVP_PKEY_base_id(key.get()) == EVP_PKEY_RSA; }

Key readPrivateKey(std::string_view pem) {
  Bio bio = memoryBio(pem);
  if (!bio) return nullptr;
  // A null password callback with null user data would ask on the terminal; refuse encrypted keys.
  auto noPassword = [](char*, int, int, void*) { return 0; };
  // With the callback returning zero, an encrypted key fails to read and the caller gets null.
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassword, nullptr));
  return isRsa(key) ? std::move(key) : nullptr;
}

Key readPublicKey(std::string_view pem) {
  // The decoder reads both the SubjectPublicKeyInfo ("PUBLIC KEY") and the PKCS #1 ("RSA PUBLIC KEY") form.
  EVP_PKEY* raw = nullptr;
  // On success the decoder context writes the new key into raw; the context itself is freed by the
  // unique_ptr on every return path.
  std::unique_ptr<OSSL_DECODER_CTX, decltype(&OSSL_DECODER_CTX_free)> dctx(
      OSSL_DECODER_CTX_new_for_pkey(&raw, "PEM", nullptr, "RSA", EVP_PKEY_PUBLIC_KEY, nullptr, nullptr),
      &OSSL_DECODER_CTX_free);
  if (!dctx) return nullptr;
  auto data = reinterpret_cast<const unsigned char*>(pem.data());
  std::size_t len = pem.size();
  // The call advances data and shrinks len as it consumes input; on failure raw stays null and
  // nothing needs freeing.
  if (OSSL_DECODER_from_data(dctx.get(), &data, &len) != 1) return nullptr;
  // Ownership of raw passes to Key only once decoding succeeded.
  Key key(raw);
  return isRsa(key) ? std::move(key) : nullptr;
}

std::string bioText(BIO* bio) {
  char* data = nullptr;
  // BIO_get_mem_data points data at the BIO's own buffer and returns its length, so the string
  // copies the whole contents.
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(len));
}

}  // namespace

// PKCS #1 v1.5 signature over SHA-1, returned as raw bytes; nullopt when the key does not read as
// unencrypted RSA or any OpenSSL step fails.
std::optional<std::string> rsaSha1Sign(std::string_view privateKeyPem, std::string_view data) {
  Key key = readPrivateKey(privateKeyPem);
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return std::nullopt;
  // pctx belongs to ctx and is freed with it, so it gets no deleter of its own.
  EVP_PKEY_CTX* pctx = nullptr;
  if (EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
    return std::nullopt;
  std::size_t len = 0;
  auto bytes = reinterpret_cast<const unsigned char*>(data.data());
  // A null output buffer asks only for the largest signature size; the second call fills it, and
  // resize trims to the length actually written.
  if (EVP_DigestSign(ctx.get(), nullptr, &len, bytes, data.size()) != 1) return std::nullopt;
  std::string sig(len, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, bytes, data.size()) != 1)
    return std::nullopt;
  sig.resize(len);
  return sig;
}

// False covers both a signature that does not match and any failure to read the key or set up
// verification.
bool rsaSha1Verify(std::string_view publicKeyPem, std::string_view data, std::string_view signature) {
  Key key = readPublicKey(publicKeyPem);
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return false;
  EVP_PKEY_CTX* pctx = nullptr;
  if (EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha1(), nullptr, key.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1)
    return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

// Throws on failure; the private key comes out as unencrypted PKCS #8 PEM and the public key as
// SubjectPublicKeyInfo ("PUBLIC KEY") PEM.
RsaKeyPair generateRsaKeyPair(int bits) {
  Key key(EVP_RSA_gen(static_cast<unsigned>(bits)));
  if (!key) throw std::runtime_error("RSA key generation failed");
  Bio priv(BIO_new(BIO_s_mem()));
  Bio pub(BIO_new(BIO_s_mem()));
  if (!priv || !pub ||
      PEM_write_bio_PKCS8PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
      PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1)
    throw std::runtime_error("RSA key export failed");
  return {bioText(priv.get()), bioText(pub.get())};
}

std::string randomBytes(std::size_t n) {
  std::string out(n, '\0');
  // A zero count returns an empty string without calling RAND_bytes.
  if (n && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("no random bytes available");
  return out;
}

std::string randomHexUpper(std::size_t chars) {
  static const char* hex = "0123456789ABCDEF";
  // Two characters per byte, rounded up: 5 characters take 3 bytes, and the low half of the last
  // byte goes unused.
  std::string bytes = randomBytes((chars + 1) / 2);
  std::string out;
  out.reserve(chars);
  for (std::size_t i = 0; i < chars; ++i) {
    auto b = static_cast<unsigned char>(bytes[i / 2]);
    // Even positions take a byte's high four bits, odd positions its low four.
    out += hex[i % 2 ? b & 15 : b >> 4];
  }
  return out;
}

std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length) {
  std::string out(length, '\0');
  // Throws on failure; the result is exactly length derived bytes.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(length),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return out;
}

}  // namespace base::crypto
