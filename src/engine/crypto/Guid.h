#pragma once

#include <string>

namespace engine {

// Random (version 4) GUIDs.
class Guid {
 public:
  // 36 characters, lower-case hexadecimal in groups 8-4-4-4-12 joined by hyphens, from the
  // system's secure random source.
  static std::string NewV4();
};

}  // namespace engine
