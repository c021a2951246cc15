#pragma once

#include <string>
#include <string_view>

namespace engine {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  // Strict: only the standard alphabet, a length that is a multiple of 4, padding only at the
  // end. Anything else throws CryptoError.
  static std::string Decode(std::string_view text);
};

}  // namespace engine
