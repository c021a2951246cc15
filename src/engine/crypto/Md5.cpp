/*
 * Hashes the whole input in one OpenSSL call and spells the digest out in hexadecimal, high half
 * of each byte first.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include "engine/crypto/CryptoError.h"

namespace engine {

std::string Md5::Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw CryptoError("MD5 is not available");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Two digits per byte: 16 digest bytes give 32 characters.
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 0x0f];
  }
  return out;
}

}  // namespace engine
