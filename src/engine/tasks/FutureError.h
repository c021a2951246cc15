#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Asking a failed (or empty) future for its value.
class FutureError : public std::runtime_error {
 public:
  explicit FutureError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
