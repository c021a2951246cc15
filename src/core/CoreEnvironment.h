#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbwander {

// What the game core takes from the platform: the data folder, safe file writes, the device's
// texts and configuration values. Tests point the data folder and the device identifier at
// their own values.
class CoreEnvironment {
 public:
  // The application's writable data folder (no trailing separator).
  static std::string DataFolder();
  static void SetDataFolder(std::string folder);

  // Writes the whole file through a temporary file in the same folder renamed over the old
  // one, so a crash or a full disk never leaves half a file. Throws std::runtime_error.
  static void WriteFileAtomically(const std::string& path, std::string_view bytes);

  static std::string DeviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::string id);
  static std::string OperatingSystem();

  // A configuration value ("section.name"), or `fallback` when it is not set.
  static std::string ConfigString(std::string_view key, std::string_view fallback);
};

}  // namespace orbwander
