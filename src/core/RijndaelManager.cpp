/*
 * Builds an AES cipher from a key text and runs buffers through it. The text overloads wrap the
 * byte overloads: encryption adds Base64 last, decryption removes it first.
 */
#include "core/RijndaelManager.h"

#include <algorithm>

#include "engine/crypto/Base64.h"

namespace orbwander {

engine::Aes128Cbc RijndaelManager::GetRijndaelManaged(std::string_view secretKey) {
  engine::Aes128Cbc::Block key{};
  // Only 16 bytes count: a 20-byte key text loses its last 4, and a 5-byte one leaves key[5] to
  // key[15] zero.
  const std::size_t n = std::min(key.size(), secretKey.size());
  for (std::size_t i = 0; i < n; ++i) key[i] = static_cast<std::uint8_t>(secretKey[i]);
  return engine::Aes128Cbc(key, key);
}

std::string RijndaelManager::Encrypt(std::string_view plainBytes, const engine::Aes128Cbc& cipher) {
  return cipher.Encrypt(plainBytes);
}

std::string RijndaelManager::Decrypt(std::string_view encryptedData, const engine::Aes128Cbc& cipher) {
  return cipher.Decrypt(encryptedData);
}

std::string RijndaelManager::Encrypt(std::string_view plainText, std::string_view key) {
  return engine::Base64::Encode(Encrypt(plainText, GetRijndaelManaged(key)));
}

std::string RijndaelManager::Decrypt(std::string_view encryptedText, std::string_view key) {
  return Decrypt(engine::Base64::Decode(encryptedText), GetRijndaelManaged(key));
}

}  // namespace orbwander
