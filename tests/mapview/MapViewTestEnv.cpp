/*
 * Builds and takes down the surroundings of each map view test, and gives the tests ways to wait
 * and to look into the drawn objects. The constructor points the process-wide data folder, assets
 * root, texture cache and save pause at test values, and the destructor points them away again, so
 * both must be kept in step. Tests then load levels from the temporary folders and drive the world
 * either with frames or by waiting alone. The free functions at the end walk the root, tile and
 * side levels of the object tree.
 */
#include "MapViewTestEnv.h"

#include <thread>

#include "engine/platform/DataFolder.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander::test {

// "tile-orange" and "wall-yellow" are left out on purpose: sides that need them have none.
const std::vector<TestTexture> kTestTextures = {
    {"tile-red", 10},       {"wall-white", 20},    {"tile-grey", 30},
    {"wall-bluelight", 40}, {"tile-internal", 50}, {"wall-internal", 60},
};

// The old assets root is read in the initializer list, before the body replaces it; read any
// later, it would be the temporary folder and the destructor would restore that.
MapViewTest::MapViewTest() : previousAssets_(engine::Resources::Root()) {
  engine::DataFolder::SetOverride(data_.path());
  std::filesystem::create_directories(assets_.path() / "levels");
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ORBWANDER_TEST_DATA) / "levels")) {
    std::filesystem::copy_file(entry.path(), assets_.path() / "levels" / entry.path().filename());
  }
  std::filesystem::create_directories(assets_.path() / "Texture");
  for (const TestTexture& texture : kTestTextures) {
    const std::string error = engine::WritePng(assets_.path() / "Texture" / (std::string(texture.name) + ".png"), 1, 1,
                                               {texture.red, 0, 0, 255});
    EXPECT_EQ(error, "");
  }
  engine::Resources::SetRoot(assets_.path());
  // Cached textures belong to the previous root, so they are dropped once the new root is set.
  engine::Texture::ClearCache();
  MapManager::SetSavePauseForTesting(kTestPause);
  engine::GameObject::Create("Dispatcher")->AddComponent<engine::MainThreadDispatcher>();
}

MapViewTest::~MapViewTest() {
  // Pending saves go first, while the temporary folders still exist: the members are destroyed
  // only after this body has run.
  MapManager::AbandonPendingSaves();
  MapManager::SetSavePauseForTesting(MapManager::kSavePause);
  engine::Resources::SetRoot(previousAssets_);
  engine::Texture::ClearCache();
  engine::DataFolder::SetOverride({});
}

void MapViewTest::WriteFlatLevel(const std::string& id, int xmax, int zmax, int posx, int posz, int startx,
                                 int startz) const {
  VornMap map;
  map.posx = posx;
  map.posz = posz;
  // Initialize is given only the sizes and the height, so the origin has to be in posx and posz by
  // now.
  map.Initialize(xmax, zmax, 1.0f);
  map.tiles = VornMap::TileList();
  for (const auto& entry : map.map) map.tiles->push_back(entry.second);
  map.targets = VornMap::TargetList();
  map.startx = startx;
  map.startz = startz;
  map.id = id;
  VornMapFile::Save(map, MapManager::LevelFilePath(id).string());
}

MapManager* MapViewTest::FreshManager() {
  // The old manager goes immediately rather than at the end of a frame, so Instance cannot hand it
  // out again. Pointers to it must not be used afterwards.
  if (MapManager* old = MapManager::Existing()) engine::DestroyImmediate(&old->gameObject());
  return MapManager::Instance();
}

bool MapViewTest::FramesUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The condition is tested before the deadline and before the first frame, so one that already
  // holds runs no frame at all.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    world_.RunFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool MapViewTest::WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // No frame runs here, so a condition that depends on work done in frames, such as the
  // dispatcher's handlers, belongs in FramesUntil.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<engine::GameObject*> Children(const engine::GameObject& object) {
  std::vector<engine::GameObject*> children;
  for (engine::Transform* child : object.transform().children()) children.push_back(&child->gameObject());
  return children;
}

engine::GameObject* Child(const engine::GameObject& object, const std::string& name) {
  // Only direct children are searched, and the first with the name is returned.
  for (engine::GameObject* child : Children(object)) {
    if (child->name() == name) return child;
  }
  return nullptr;
}

int CountSides(const engine::GameObject& root, const std::string& side) {
  int count = 0;
  // Sides sit two levels down, as children of the tiles, so a side directly under the root would
  // not count.
  for (engine::GameObject* tile : Children(root)) {
    for (engine::GameObject* object : Children(*tile)) count += object->name() == side ? 1 : 0;
  }
  return count;
}

int CountAllSides(const engine::GameObject& root) {
  int count = 0;
  for (engine::GameObject* tile : Children(root)) count += static_cast<int>(Children(*tile).size());
  return count;
}

}  // namespace orbwander::test
