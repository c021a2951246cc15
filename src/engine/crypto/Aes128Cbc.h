#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// AES with a 128-bit key in CBC mode with PKCS#7 padding, over whole buffers: each call
// encrypts or decrypts all blocks and the final padded block at once.
class Aes128Cbc {
 public:
  using Block = std::array<std::uint8_t, 16>;

  Aes128Cbc(const Block& key, const Block& iv) : key_(key), iv_(iv) {}

  // Bytes in, bytes out (std::string as a byte buffer). The cipher text is always a whole
  // number of blocks, at least one.
  std::string Encrypt(std::string_view plainBytes) const;
  // Throws CryptoError when the length is not a whole number of blocks or the padding is wrong.
  std::string Decrypt(std::string_view cipherBytes) const;

  const Block& key() const { return key_; }
  const Block& iv() const { return iv_; }

 private:
  std::string Run(std::string_view input, bool encrypt) const;

  Block key_;
  Block iv_;
};

}  // namespace engine
