#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the game may say about the machine it runs on.
class DeviceInfo {
 public:
  // 64 hex digits, the same on every run on this machine, and telling nothing about it: a
  // keyed hash of the machine id (/etc/machine-id, else /var/lib/dbus/machine-id) with this
  // application's salt, so it matches no other program's id. Without a machine id, a random id
  // is made once and kept in the data folder ("device-id").
  static std::string deviceUniqueIdentifier();

  // "Linux 6.1.0 Debian GNU/Linux 12 (bookworm)": kernel name and version, then the
  // distribution's PRETTY_NAME from os-release.
  static std::string operatingSystem();

  // The pieces, for tests and for other sources.
  static std::string IdentifierFrom(const std::vector<std::filesystem::path>& machineIdFiles,
                                    const std::filesystem::path& fallbackFolder);
  static std::string DescribeSystem(std::string_view kernelName, std::string_view kernelRelease,
                                    std::string_view osReleaseText);
};

}  // namespace engine
