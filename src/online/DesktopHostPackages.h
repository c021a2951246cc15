#pragma once

#include "online/HostPackages.h"

namespace orbwander {

// A desktop has no other applications to launch: nothing is installed.
class DesktopHostPackages : public HostPackages {
 public:
  bool HasLaunchIntent(const std::string& bundleID) override;
};

}  // namespace orbwander
