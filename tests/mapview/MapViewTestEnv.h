#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine_platform/TempFolder.h"
#include "mapview/MapManager.h"
#include "support/Frames.h"

namespace orbwander::test {

using engine::test::ReadText;
using engine::test::WriteText;

// Colours of the test textures, one per name, so a material shows which texture it got.
struct TestTexture {
  const char* name;
  unsigned char red;
};
extern const std::vector<TestTexture> kTestTextures;

// Each test runs in its own world with an empty data folder, an assets folder holding the
// packaged levels of tests/data/levels and a few one-pixel textures, a main-thread dispatcher,
// and a short pause after map writes.
class MapViewTest : public ::testing::Test {
 protected:
  static constexpr std::chrono::milliseconds kTestPause{40};
  static constexpr double kFrame = 1.0 / 60;

  MapViewTest();
  ~MapViewTest() override;

  std::filesystem::path DataFile(const std::string& name) const { return data_.path() / name; }
  std::filesystem::path PackagedFile(const std::string& id) const { return assets_.path() / "levels" / (id + ".xml"); }

  // A flat xmax x zmax level at height 1 from (posx, posz), written as id's level file, with
  // its start tile at (startx, startz).
  void WriteFlatLevel(const std::string& id, int xmax, int zmax, int posx = 0, int posz = 0, int startx = 0,
                      int startz = 0) const;

  // A fresh manager, as a new scene would have.
  MapManager* FreshManager();

  void Frames(int n) { engine::test::RunFrames(world_, n, kFrame); }
  // Runs frames until the condition holds (false after a few seconds).
  bool FramesUntil(const std::function<bool()>& condition);
  // Waits without frames (for the writer thread) until the condition holds.
  static bool WaitUntil(const std::function<bool()>& condition);

  engine::test::TempFolder data_;
  engine::test::TempFolder assets_;
  std::filesystem::path previousAssets_;
  engine::World world_;
};

// The tile objects under a root and the side objects under a tile.
std::vector<engine::GameObject*> Children(const engine::GameObject& object);
engine::GameObject* Child(const engine::GameObject& object, const std::string& name);
// Side objects named `side` across all tiles of the root.
int CountSides(const engine::GameObject& root, const std::string& side);
int CountAllSides(const engine::GameObject& root);

}  // namespace orbwander::test
