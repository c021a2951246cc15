/*
 * Both directions go through Run, which makes a fresh OpenSSL context for each call, feeds it the
 * whole input in one update and lets the final step add or check the padding. Decrypt first turns
 * away lengths that cannot be cipher text. Each call starts again from the stored IV, so equal
 * inputs under one object give equal outputs.
 */
#include "engine/crypto/Aes128Cbc.h"

#include <memory>

#include <openssl/evp.h>

#include "engine/crypto/CryptoError.h"

namespace engine {
namespace {
struct ContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
}  // namespace

std::string Aes128Cbc::Encrypt(std::string_view plainBytes) const { return Run(plainBytes, true); }

std::string Aes128Cbc::Decrypt(std::string_view cipherBytes) const {
  if (cipherBytes.empty() || cipherBytes.size() % 16 != 0) {
    throw CryptoError("cipher text is not a whole number of 16-byte blocks");
  }
  return Run(cipherBytes, false);
}

std::string Aes128Cbc::Run(std::string_view input, bool encrypt) const {
  std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptoError("cannot create a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key_.data(), iv_.data(), encrypt ? 1 : 0) != 1) {
    throw CryptoError("cannot set up AES-128-CBC");
  }
  // PKCS#7 padding is the library's default for block ciphers.
  std::string out(input.size() + 16, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    throw CryptoError(encrypt ? "encryption failed" : "decryption failed");
  }
  int tail = 0;
  // The final step writes after the bytes already produced. Encrypting 5 bytes gives written 0 and
  // tail 16; encrypting 16 gives 16 and 16, since padding is added even to a full block.
  if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1) {
    throw CryptoError(encrypt ? "encryption failed" : "bad padding in the cipher text");
  }
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace engine
