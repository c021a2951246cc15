#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orbwander::test {

// One file the game saves through its own save path, in numbered versions whose bytes are
// known, so that a reader can tell a whole version from a mix. The crash tests run every kind
// of file side by side: a new kind (the level file) only needs one of these.
class SavedFile {
 public:
  virtual ~SavedFile() = default;

  virtual std::string name() const = 0;
  virtual std::filesystem::path path() const = 0;
  // The log text of a save that could not write.
  virtual std::string failureLog() const = 0;

  // Sets up, in the process that is about to save, what the game has running by the time it
  // saves (Save does so itself when it was not done).
  virtual void Prepare() {}
  // Saves version `version` (0 and up) through the game's save path.
  virtual void Save(int version) = 0;
  // What the game does for this file when it quits: work it left in the background ends.
  virtual void Shutdown() {}
  // Loads the file through the game's load path: the version it holds, or none with the
  // reason in `why` (missing, unreadable, or not byte for byte a version that was saved).
  virtual std::optional<int> Loaded(std::string& why) const = 0;
};

}  // namespace orbwander::test
