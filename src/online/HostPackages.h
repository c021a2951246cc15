#pragma once

#include <string>

namespace orbwander {

// The host platform's package queries (on Android, the package manager behind the bridge).
class HostPackages {
 public:
  virtual ~HostPackages() = default;
  // Whether an application with this package name can be launched. May throw when the
  // bridge fails.
  virtual bool HasLaunchIntent(const std::string& bundleID) = 0;
};

}  // namespace orbwander
