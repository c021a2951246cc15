/*
 * Encrypts and decrypts text under one configured key, and computes MD5 fingerprints.
 */
#include "core/CryptUtils.h"

#include "core/RijndaelManager.h"
#include "engine/crypto/Md5.h"
#include "engine/platform/Config.h"

namespace orbwander {

// Looked up on each call; text encrypted under one key needs that same key to be read back.
std::string CryptUtils::PrivateKey() {
  return engine::Config::Global().GetString(kPrivateKeyConfig, kDefaultPrivateKey);
}

std::string CryptUtils::EncryptData(std::string_view toEncrypt) {
  return RijndaelManager::Encrypt(toEncrypt, PrivateKey());
}

std::string CryptUtils::DecryptData(std::string_view toDecrypt) {
  return RijndaelManager::Decrypt(toDecrypt, PrivateKey());
}

std::string CryptUtils::Md5Sum(std::string_view strToEncrypt) { return engine::Md5::Hex(strToEncrypt); }

}  // namespace orbwander
