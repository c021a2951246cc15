#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace orbwander {

// The build's version texts and the operating system description, as every settings save
// records them. On desktop the version comes from the project version (name "1.0", code 1).
class VersionInfo : public engine::Component {
 public:
  static constexpr const char* kSuffix = "(meadow)";

  static int versionCode();
  static std::string versionName();

  // The version code in decimal followed by "(meadow)".
  static std::string GetVersion();
  // The version name followed by ".".
  static std::string GetDetailVersion();
  static std::string GetOperatingSystem();
};

}  // namespace orbwander
