#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The browser's data folder: a folder of the page's memory file system kept in the site's
// IndexedDB. Open mounts it and starts loading what earlier visits stored; the game may read
// the folder once state() is no longer Loading. Every atomic write then pushes the folder back
// to the store (one sync at a time; a write during a sync is taken by the next).
//
// A store that cannot be opened or read is handled like a broken file: logged, left as it is
// (nothing is written over it in this visit), and the game goes on from the defaults.
//
// The page may call, once the module runs:
//   Module.orbwanderSync()  -> a Promise, settled once the folder is in the store
//   Module.orbwanderStoreState() -> "loading", "ready" or "broken"
class WebStorage {
 public:
  enum class State { Loading, Ready, Broken };

  static void Open(const std::filesystem::path& folder);
  static State state();
  // Why the store is broken (empty otherwise).
  static std::string error();
  // Pushes the folder to the store now (no-op while loading or broken).
  static void Sync();
  // True while no sync runs or waits.
  static bool Idle();
};

}  // namespace engine
