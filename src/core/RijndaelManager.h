#pragma once

#include <string>
#include <string_view>

#include "engine/crypto/Aes128Cbc.h"

namespace orbwander {

// The AES work under CryptUtils: AES-128-CBC with PKCS#7, key and IV both the first 16 bytes
// of the key text. The settings server decrypts with the same rule, so it must not change.
class RijndaelManager {
 public:
  // Key bytes: the first min(16, length) UTF-8 bytes of `secretKey`, zero-padded to 16.
  static engine::Aes128Cbc GetRijndaelManaged(std::string_view secretKey);

  // Whole-buffer encryption and decryption of bytes.
  static std::string Encrypt(std::string_view plainBytes, const engine::Aes128Cbc& cipher);
  static std::string Decrypt(std::string_view encryptedData, const engine::Aes128Cbc& cipher);

  // Text in, Base64 out, and back. Decrypt throws engine::CryptoError on text that is not
  // Base64 or not a valid cipher text.
  static std::string Encrypt(std::string_view plainText, std::string_view key);
  static std::string Decrypt(std::string_view encryptedText, std::string_view key);
};

}  // namespace orbwander
