/*
 * Covers where LoadMap gets a level from and what it leaves on disk. A readable file in the data
 * folder comes first, then the packaged text, which is copied there, and last a generated terrain,
 * which is written there and played as the file gives it. An unreadable file is moved aside before
 * a new one takes its name, and if it can't be moved, saves to that level are refused. A manager
 * that already holds a map keeps it, so tests that need another read of the disk take a fresh
 * manager. Writes are delayed, so some tests abandon or finish the pending ones.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "core/GameState.h"
#include "engine/core/Log.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander::test {
namespace {

using engine::GameObject;

TEST_F(MapViewTest, FirstPlayOfAPackagedLevelCopiesItsTextAndPlaysTheCopy) {
  MapManager* manager = MapManager::Instance();
  // The copy can only be credited to LoadMap if the data folder has none beforehand.
  ASSERT_FALSE(std::filesystem::exists(DataFile("packed.xml")));
  manager->LoadMap("packed");

  ASSERT_TRUE(std::filesystem::exists(DataFile("packed.xml")));
  EXPECT_EQ(ReadText(DataFile("packed.xml")), ReadText(PackagedFile("packed")));
  VornMap* map = manager->getMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, "packed");
  EXPECT_EQ(map->map.size(), 12u);
  EXPECT_EQ(map->startx, 1);
  EXPECT_EQ(map->startz, 1);
  EXPECT_FLOAT_EQ(manager->Get(1, 1)->c, 2.0f);
  // This is the level's one hole, which is why 11 of its 12 tiles stand when they are counted
  // further down.
  EXPECT_FLOAT_EQ(manager->Get(0, 2)->c, -100.0f);
  EXPECT_EQ(manager->currentmap, "packed");
  EXPECT_NE(GameObject::Find("packed"), nullptr) << "the map root is named after the id";
  EXPECT_FALSE(manager->saving->load()) << "copying a packaged level is no save";

  // The file is now the level: editing it changes what the next play gets.
  VornMap edited = *VornMap::Load(DataFile("packed.xml").string());
  edited.map.At(TileKey{0, 0}).c = 3.0f;
  // The tile list is filled again from the grid so that both hold the new height when the map is
  // saved.
  edited.tiles = VornMap::TileList();
  for (const auto& entry : edited.map) edited.tiles->push_back(entry.second);
  VornMapFile::Save(edited, DataFile("packed.xml").string());
  // The first manager would keep the map it already holds and never read the edited file.
  MapManager* next = FreshManager();
  next->LoadMap("packed");
  EXPECT_FLOAT_EQ(next->Get(0, 0)->c, 3.0f);
}

TEST_F(MapViewTest, AFileInTheDataFolderWinsOverThePackagedTextAndAMapWithoutIdTakesTheLevels) {
  // The data-folder copy of "packed" is the smaller map that has no id.
  const std::string small = ReadText(PackagedFile("noid"));
  WriteText(DataFile("packed.xml"), small);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  ASSERT_NE(manager->getMap(), nullptr);
  EXPECT_EQ(manager->getMap()->map.size(), 4u);
  EXPECT_EQ(manager->getMap()->id, "packed");
  // The id is given to the map in memory only; the file still has none.
  EXPECT_EQ(ReadText(DataFile("packed.xml")), small) << "loading never rewrites the file";

  // A packaged level without an id takes the level's id as well.
  MapManager* other = FreshManager();
  other->LoadMap("noid");
  EXPECT_EQ(other->getMap()->id, "noid");
}

TEST_F(MapViewTest, AnIdWithoutFileOrPackagedTextGetsAGeneratedTerrainThatTheNextPlayLoads) {
  // A long pause: LoadMap must not wait for it, only for the file.
  MapManager::SetSavePauseForTesting(std::chrono::seconds(60));
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("level77");

  const std::filesystem::path file = DataFile("level77.xml");
  ASSERT_TRUE(std::filesystem::exists(file));
  // Had LoadMap waited for the write's completion, these frames would run its handler.
  Frames(2);
  // The flag is cleared by the completion handler, which can't run before the 60-second pause is
  // over. That it is still set proves LoadMap returned as soon as the file was there.
  EXPECT_TRUE(manager->saving->load()) << "the writer is still in its pause";
  VornMap* map = manager->getMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, "level77");
  ASSERT_TRUE(map->tiles);
  // A generated terrain is 50 x 50 tiles.
  EXPECT_EQ(map->tiles->size(), 2500u);
  ASSERT_TRUE(map->targets);
  EXPECT_EQ(map->targets->size(), 10u);

  // What plays is what the file gives.
  const std::string bytes = ReadText(file);
  std::unique_ptr<VornMap> fromFile = VornMap::Load(file.string());
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->id, "level77") << "the id is in the file, so later saves go to this level";
  const std::string played = VornMapFile::Write(*map);
  // Comparing the written text covers all that the file stores, so the first play and a later one
  // get the same terrain even if writing rounds or drops something.
  EXPECT_EQ(played, VornMapFile::Write(*fromFile));

  // Ends the writer that is still in its pause, so that it can't touch the file while the next
  // manager reads it.
  MapManager::AbandonPendingSaves();
  MapManager* next = FreshManager();
  next->LoadMap("level77");
  EXPECT_EQ(ReadText(file), bytes);
  EXPECT_EQ(VornMapFile::Write(*next->getMap()), played);
}

// A flat 5 x 5 generated-looking terrain with its start at (2, 2) and one target at (4, 0).
std::unique_ptr<VornMap> Terrain(float marker) {
  // The marker is the height of tile (1, 1), where neither the start nor the target stands, so it
  // tells terrains apart without changing whether they are playable.
  auto map = std::make_unique<VornMap>();
  map->Initialize(5, 5, 1.0f);
  map->tiles = VornMap::TileList();
  for (const auto& entry : map->map) map->tiles->push_back(entry.second);
  auto target = std::make_shared<VornTarget>();
  target->x = 4;
  target->z = 0;
  target->type = "tetrahedron";
  map->targets = VornMap::TargetList{target};
  map->initialVornTarget = map->targets;
  map->startx = 2;
  map->startz = 2;
  map->map.At(TileKey{1, 1}).c = marker;
  return map;
}

// Ground means a centre above 0, so exactly 0 fails and 0.01 passes. Only the tiles under the
// start and the targets count: the first case lowers (0, 4) to -5, where nothing stands, and stays
// playable.
TEST(Playable, TheStartAndEveryTargetMustStandOnGroundOnceReadBack) {
  struct Case {
    const char* label;
    std::int64_t x, z;  // the tile changed
    float centre;
    bool playable;
  };
  const Case cases[] = {
      {"all on ground", 0, 4, -5.0f, true},
      {"start on a hole", 2, 2, -100.0f, false},
      {"start where the centre is exactly 0", 2, 2, 0.0f, false},
      {"start just above 0", 2, 2, 0.01f, true},
      {"a target on a tile that becomes a hole", 4, 0, -0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<VornMap> map = Terrain(1.0f);
    map->map.At(TileKey{c.x, c.z}).c = c.centre;
    EXPECT_EQ(MapManager::Playable(*map), c.playable);
  }
  std::unique_ptr<VornMap> off = Terrain(1.0f);
  (*off->targets)[0]->x = 9;  // beyond the grid: nothing to stand on
  // A tile that isn't in the grid counts as no ground and must not throw.
  EXPECT_FALSE(MapManager::Playable(*off));
}

class GeneratedTerrain : public MapViewTest {
 protected:
  // The generator is static and outlives the test. The lambdas capture a local counter by
  // reference, so one left installed would use a dead variable in the next test that generates a
  // terrain.
  ~GeneratedTerrain() override { MapManager::SetTerrainGeneratorForTesting({}); }
};

TEST_F(GeneratedTerrain, ATerrainWithItsStartOverAHoleIsGeneratedAgain) {
  int calls = 0;
  MapManager::SetTerrainGeneratorForTesting([&calls] {
    ++calls;
    // The number of the try becomes the marker, so a height of 2 at (1, 1) later identifies the
    // second terrain.
    std::unique_ptr<VornMap> map = Terrain(static_cast<float>(calls));
    // Only the first try is spoiled, so exactly one more is needed.
    if (calls == 1) map->map.At(TileKey{2, 2}).c = -1.0f;  // the marble would start in a hole
    return map;
  });
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("level12");
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(manager->Get(1, 1)->c, 2.0f) << "the second terrain plays";
  std::unique_ptr<VornMap> file = VornMap::Load(DataFile("level12.xml").string());
  ASSERT_NE(file, nullptr);
  // The rejected terrain must not have reached the disk either, or the next play would start over
  // a hole.
  EXPECT_FLOAT_EQ(file->Get(TileKey{1, 1})->c, 2.0f) << "and is the one written";
}

TEST_F(GeneratedTerrain, GenerationGivesUpAfterABoundedNumberOfTries) {
  int calls = 0;
  MapManager::SetTerrainGeneratorForTesting([&calls] {
    ++calls;
    std::unique_ptr<VornMap> map = Terrain(1.0f);
    // Each try is unplayable, so only the limit on tries can end the loop.
    map->map.At(TileKey{4, 0}).c = -3.0f;  // the target is always over a hole
    return map;
  });
  engine::LogCapture log;
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("level13");
  MapManager::AbandonPendingSaves();
  EXPECT_EQ(calls, MapManager::kRandomAttempts);
  // When the tries run out the level still loads with an unplayable terrain, and the log says so.
  ASSERT_NE(manager->getMap(), nullptr);
  EXPECT_EQ(manager->getMap()->id, "level13");
  EXPECT_TRUE(log.Contains("keeps its start or a target over a hole")) << log.text();
}

// The tile count shows which source took over: 12 is the packaged level, 2500 a generated terrain.
struct CorruptCase {
  const char* label;
  const char* id;
  bool olderCopyKept;     // a kept-aside copy from an earlier time exists already
  std::size_t tiles;      // of the map that plays afterwards
  const char* asideName;  // where the unreadable file goes
};

TEST_F(MapViewTest, AnUnreadableLevelFileIsKeptAsideAndTheLevelStillLoads) {
  const CorruptCase cases[] = {
      {"packaged text takes over", "packed", false, 12, "packed.xml.corrupt"},
      {"generated terrain takes over", "lonely", false, 2500, "lonely.xml.corrupt"},
      {"an older kept copy stays", "packed", true, 12, "packed.xml.corrupt-2"},
      {"a broken packaged text is skipped too", "broken", false, 2500, "broken.xml.corrupt"},
  };
  // The text breaks off inside a tag, so no XML parser can accept it.
  const std::string garbage = "<VornMap><tiles><tile x=\"0\" z=";
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs an empty folder: "packed" appears twice, and a copy left by the first would
    // push the next one to another name.
    std::filesystem::remove_all(data_.path());
    std::filesystem::create_directories(data_.path());
    const std::string id = c.id;
    WriteText(DataFile(id + ".xml"), garbage);
    if (c.olderCopyKept) WriteText(DataFile(id + ".xml.corrupt"), "older");

    engine::LogCapture log;
    // A manager kept from the previous case would hold on to its map and not read this file.
    MapManager* manager = FreshManager();
    manager->LoadMap(id);
    MapManager::AbandonPendingSaves();

    ASSERT_NE(manager->getMap(), nullptr);
    EXPECT_EQ(manager->getMap()->map.size(), c.tiles);
    EXPECT_EQ(manager->getMap()->id, id);
    EXPECT_EQ(ReadText(DataFile(c.asideName)), garbage) << "the player's file is kept, not overwritten";
    if (c.olderCopyKept) {
      // A new copy takes the next free name, here the one ending in -2, and leaves the earlier one
      // alone.
      EXPECT_EQ(ReadText(DataFile(id + ".xml.corrupt")), "older");
    }
    EXPECT_TRUE(log.Contains("kept aside")) << log.text();
    std::unique_ptr<VornMap> now = VornMap::Load(DataFile(id + ".xml").string());
    ASSERT_NE(now, nullptr) << "the level file is readable again";
    // The file now holds the level that took over, so the next play doesn't meet the garbage
    // again.
    EXPECT_EQ(now->map.size(), c.tiles);
  }
}

TEST_F(MapViewTest, AnUnreadableLevelFileThatCannotBeKeptAsideIsNeverWritten) {
  const struct {
    const char* label;
    const char* id;
    std::size_t tiles;
  } cases[] = {
      {"packaged text plays", "packed", 12},
      {"generated terrain plays", "lonely", 2500},
  };
  const std::string garbage = "<VornMap><tiles><tile x=\"0\" z=";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(data_.path());
    std::filesystem::create_directories(data_.path());
    const std::string id = c.id;
    WriteText(DataFile(id + ".xml"), garbage);
    // Every name a kept-aside copy could take is in use.
    WriteText(DataFile(id + ".xml.corrupt"), "older");
    // The plain name and the numbers 2 to 100 make 100 names, the most that are tried.
    for (int n = 2; n <= 100; ++n) WriteText(DataFile(id + ".xml.corrupt-" + std::to_string(n)), "older");

    engine::LogCapture log;
    MapManager* manager = FreshManager();
    manager->LoadMap(id);
    ASSERT_NE(manager->getMap(), nullptr);
    EXPECT_EQ(manager->getMap()->map.size(), c.tiles);
    EXPECT_TRUE(log.Contains("too many kept-aside copies")) << log.text();

    // Saves of the level (a collected target, leaving it) leave the file as the player had it.
    manager->getMap()->SingleUp(1, 1, 1.0f);
    manager->Save(MapManager::LevelFilePath(id).string(), *manager->getMap());
    // The refusal comes back at once as a failed future, with no wait for a writer.
    EXPECT_TRUE(manager->SaveFuture(MapManager::LevelFilePath(id).string(), *manager->getMap()).IsFailed());
    // Gives any write that was queued after all the time to reach the disk before the file is
    // compared.
    MapManager::FinishPendingSaves(std::chrono::seconds(2));
    MapManager::AbandonPendingSaves();
    EXPECT_EQ(ReadText(DataFile(id + ".xml")), garbage);
    // One refusal from Save and one from SaveFuture. Nothing counts as asked, so both were turned
    // away before a write was queued.
    EXPECT_EQ(manager->saveTally->refused.load(), 2);
    EXPECT_EQ(manager->saveTally->asked.load(), 0);
    EXPECT_TRUE(log.Contains("refused: the file could not be read nor kept aside")) << log.text();
  }
}

TEST_F(MapViewTest, LoadMapOnAManagerThatHoldsAMapKeepsItAndRebuildsTheRoot) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap* first = manager->getMap();
  // Raises the corner from 1 to 2, a height that reading the file again would undo.
  first->SingleUp(0, 0, 1.0f);  // an edit in play
  GameObject* oldRoot = GameObject::Find("packed");
  ASSERT_NE(oldRoot, nullptr);
  engine::Ref<GameObject> oldTile = Child(*oldRoot, "1,1");
  ASSERT_TRUE(oldTile);

  // Loading again is about the view: the map and its edits stay, while the root and its tiles are
  // built anew.
  manager->LoadMap("packed");
  EXPECT_EQ(manager->getMap(), first);
  EXPECT_FLOAT_EQ(manager->Get(0, 0)->c, 2.0f) << "the edit is still there";
  EXPECT_FALSE(oldTile) << "the old root went with its tiles";
  EXPECT_EQ(manager->lastmap, "packed");

  // The new root gets every standing tile again.
  Frames(5);
  GameObject* root = manager->gameobject.get();
  ASSERT_NE(root, nullptr);
  // One tile drawn at once and five in each of five frames would allow 26, more than the 11 that
  // stand; the hole at (0, 2) gets no top.
  EXPECT_EQ(CountSides(*root, "UP"), 11);
}

TEST_F(MapViewTest, TheSharedInstanceIsRecreatedWhenItsSceneWentAndFeedsTheGameState) {
  MapManager* manager = MapManager::Instance();
  EXPECT_EQ(MapManager::Instance(), manager);
  EXPECT_EQ(manager->gameObject().name(), "MapManager");
  EXPECT_EQ(GameState::Instance()->getVornMap(), nullptr);
  manager->LoadMap("packed");
  // GameState has to hand out the manager's own map, not a copy, so that edits in play are seen on
  // both sides.
  EXPECT_EQ(GameState::Instance()->getVornMap(), manager->getMap());

  // Destroying the object stands for a scene change. Instance must notice that its manager is gone
  // and make a new one instead of returning a stale pointer.
  engine::DestroyImmediate(&manager->gameObject());
  MapManager* fresh = MapManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getMap(), nullptr);
  EXPECT_EQ(fresh->range, 50);
  EXPECT_EQ(fresh->fps, 50);
  // The period starts at 0.1 rather than 0, so the first resync comes a little over 1.4 seconds
  // after loading although the limit is 1.5.
  EXPECT_FLOAT_EQ(fresh->period, 0.1f);
  // The old map went with its manager, so GameState must not keep a pointer to it.
  EXPECT_EQ(GameState::Instance()->getVornMap(), nullptr);
  // Asking for a tile without a map is a caller's mistake and throws, while getMap just returns
  // null.
  EXPECT_THROW(fresh->Get(0, 0), std::logic_error);
  Frames(3);  // no map: the draw loop has nothing to do
  EXPECT_EQ(fresh->numsynckeys, 0);
}

}  // namespace
}  // namespace orbwander::test
