#pragma once

#include <stdexcept>

namespace engine {

// A cipher text, a Base64 text or a padding that does not decode, or a failure inside the
// crypto library.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
