#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the game may say about the machine it runs on.
class DeviceInfo {
 public:
  // 64 hex digits, the same on every run on this machine, and telling nothing about it: a
  // keyed hash of the machine id (/etc/machine-id, else /var/lib/dbus/machine-id) with this
  // application's salt, so it matches no other program's id. Without a machine id (containers,
  // chroots), a random id is made at first use and kept in the data folder ("device-id"), next
  // to the settings it belongs to; another data folder (--data-dir) is another installation.
  static std::string deviceUniqueIdentifier();
  // Where deviceUniqueIdentifier looks for the machine id (tests: a machine with a known id, or
  // none); empty goes back to the system's files. Forgets the ids found so far.
  static void SetMachineIdFilesForTesting(std::vector<std::filesystem::path> files);

  // "Linux 6.1.0 Debian GNU/Linux 12 (bookworm)": kernel name and version, then the
  // distribution's PRETTY_NAME from os-release.
  static std::string operatingSystem();

  // The pieces, for tests and for other sources.
  static std::string IdentifierFrom(const std::vector<std::filesystem::path>& machineIdFiles,
                                    const std::filesystem::path& fallbackFolder);
  // The hashed id of the first usable machine-id file; none when there is none.
  static std::optional<std::string> MachineIdentifier(const std::vector<std::filesystem::path>& machineIdFiles);
  static std::string DescribeSystem(std::string_view kernelName, std::string_view kernelRelease,
                                    std::string_view osReleaseText);
};

}  // namespace engine
