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
  // While set, a save writes and sends the record as this makes it, not as it is in play (a
  // replay plays with the switches it was recorded with; the player's own are what is kept).
  std::function<void(Settings&)> storedAs;

  static SettingsHooks& Current();
};

}  // namespace orbwander
