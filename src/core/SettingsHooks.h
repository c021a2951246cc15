#pragma once

#include <functional>
#include <string>

namespace orbwander {

class Settings;

// What a settings save needs from the online services, which sit above the core: the
// version texts and the upload. The online library fills these when it starts; while they
// are empty a save keeps the version it has and uploads nothing.
struct SettingsHooks {
  std::function<std::string()> getVersion;        // version code + "(meadow)"
  std::function<std::string()> getDetailVersion;  // version name + "."
  std::function<void(const Settings&)> saveSettings;

  static SettingsHooks& Current();
};

}  // namespace orbwander
