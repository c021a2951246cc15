/*
 * Builds the version texts from two build-time macros: code 1 gives "1(meadow)" and name "1.0"
 * gives "1.0." with its closing dot.
 */
#include "online/VersionInfo.h"

#include "engine/platform/DeviceInfo.h"

namespace orbwander {

int VersionInfo::versionCode() { return ORBWANDER_VERSION_CODE; }
std::string VersionInfo::versionName() { return ORBWANDER_VERSION_NAME; }

std::string VersionInfo::GetVersion() { return std::to_string(versionCode()) + kSuffix; }
std::string VersionInfo::GetDetailVersion() { return versionName() + "."; }
std::string VersionInfo::GetOperatingSystem() { return engine::DeviceInfo::operatingSystem(); }

}  // namespace orbwander
