#pragma once

#include <string>
#include <string_view>

namespace orbwander {

// The game's protection and fingerprint helpers: the player identity is encrypted under the
// application key, the progress fields are fingerprinted with MD5.
class CryptUtils {
 public:
  // Shared with the settings server, which reads `identity` with it: never change it.
  static constexpr std::string_view kDefaultPrivateKey = "7C2E9A41-5B3D-4F86-A0D7-3E19C64B8F25";
  static constexpr std::string_view kPrivateKeyConfig = "crypto.private_key";

  // The application key: configuration "crypto.private_key", else the built-in default.
  static std::string PrivateKey();

  static std::string EncryptData(std::string_view toEncrypt);
  // Throws engine::CryptoError on text that EncryptData did not produce under this key.
  static std::string DecryptData(std::string_view toDecrypt);
  // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
  static std::string Md5Sum(std::string_view strToEncrypt);
};

}  // namespace orbwander
