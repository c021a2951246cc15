/*
 * Answers false for any package name without looking at it.
 */
#include "online/DesktopHostPackages.h"

namespace orbwander {

bool DesktopHostPackages::HasLaunchIntent(const std::string& /*bundleID*/) { return false; }

}  // namespace orbwander
