/*
 * Draws 16 random bytes, overwrites the version and variant bits, and writes the bytes out as
 * hexadecimal text.
 */
#include "engine/crypto/Guid.h"

#include <array>
#include <cstdint>

#include <openssl/rand.h>

#include "engine/crypto/CryptoError.h"

namespace engine {

std::string Guid::NewV4() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw CryptoError("the random source failed");
  }
  // Just the high four bits change: 0xab becomes 0x4b, so the third group starts with 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The hyphens go before these bytes.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace engine
