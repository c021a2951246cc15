#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The game's persistent data folder (map files, settings): $XDG_DATA_HOME/orbwander, else
// ~/.local/share/orbwander, unless the app sets another (--data-dir). Created when asked for.
// Thread-safe: the map save asks for it on a worker.
class DataFolder {
 public:
  static std::filesystem::path DefaultPath();

  // An empty path goes back to the default.
  static void SetOverride(const std::filesystem::path& folder);

  // The folder, created if needed; a folder that cannot be created is logged once and still
  // answered, so that the writes into it fail with their own errors.
  static std::filesystem::path Path();
  static std::string persistentDataPath() { return Path().string(); }
};

}  // namespace engine
