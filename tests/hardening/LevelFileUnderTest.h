#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "hardening/SavedFile.h"

namespace engine {
class World;
}  // namespace engine

namespace orbwander {

class VornMap;

namespace test {

// A level file, saved with the map manager's Save in a headless world whose frames hand the
// writer's end back to the main thread. Version n is a small flat level whose one raised tile
// stands n high, so each version has bytes of its own and the height names the version.
//
// The world and the writer threads come with the first save, in the process that saves: a
// process that forks savers must not save here itself, or its children copy a thread pool
// without its threads.
class LevelFileUnderTest : public SavedFile {
 public:
  LevelFileUnderTest();
  ~LevelFileUnderTest() override;

  std::string name() const override { return "level"; }
  std::filesystem::path path() const override;
  std::string failureLog() const override { return "map save failed"; }

  // The world with its main-thread dispatcher, and the short pause after writes.
  void Prepare() override;
  // Returns once the file holds the version and the manager takes saves again, or, when the
  // write failed, after a few frames of play while the manager retries it in the background
  // (a later save takes its place).
  void Save(int version) override;
  // Ends the retries, as the game does before its thread pool stops.
  void Shutdown() override;
  std::optional<int> Loaded(std::string& why) const override;

  static std::unique_ptr<VornMap> Version(int version);

 private:
  void RunFrame();

  std::unique_ptr<engine::World> world_;
};

}  // namespace test
}  // namespace orbwander
