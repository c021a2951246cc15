#include "online/VersionInfo.h"

#include "core/CoreEnvironment.h"

namespace orbwander {

int VersionInfo::versionCode() { return ORBWANDER_VERSION_CODE; }
std::string VersionInfo::versionName() { return ORBWANDER_VERSION_NAME; }

std::string VersionInfo::GetVersion() { return std::to_string(versionCode()) + kSuffix; }
std::string VersionInfo::GetDetailVersion() { return versionName() + "."; }
std::string VersionInfo::GetOperatingSystem() { return CoreEnvironment::OperatingSystem(); }

}  // namespace orbwander
