#pragma once

#include <string>
#include <string_view>

namespace engine {

// MD5 (RFC 1321). A fingerprint for matching records with a server, not a protection.
class Md5 {
 public:
  // 32 lower-case hexadecimal digits of the digest of the bytes.
  static std::string Hex(std::string_view bytes);
};

}  // namespace engine
