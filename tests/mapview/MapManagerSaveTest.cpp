#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "engine/core/Log.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander::test {
namespace {

std::unique_ptr<VornMap> FlatMap(int size, float height) {
  auto map = std::make_unique<VornMap>();
  map->Initialize(size, size, height);
  map->tiles = VornMap::TileList();
  for (const auto& entry : map->map) map->tiles->push_back(entry.second);
  map->targets = VornMap::TargetList();
  map->id = "level5";
  return map;
}

TEST_F(MapViewTest, ASaveWritesTheMapAsItWasWhenAskedAndDropsSavesInItsWindow) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  const std::string file = DataFile("packed.xml").string();

  map.SingleUp(2, 1, 1.0f);
  const std::string asked = VornMapFile::Write(map);
  manager->Save(file, map);
  map.SingleUp(0, 0, 2.0f);  // play goes on while the writer works
  const std::string later = VornMapFile::Write(map);
  ASSERT_NE(asked, later);

  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  EXPECT_EQ(ReadText(file), asked);

  // Within the window after the write: dropped, not queued.
  manager->Save(file, map);
  ASSERT_TRUE(FramesUntil([&] { return !manager->saving->load(); })) << "the dispatcher runs the handler";
  EXPECT_EQ(ReadText(file), asked);

  // Once the window is over a save goes through again.
  manager->Save(file, map);
  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  EXPECT_EQ(ReadText(file), later);
  ASSERT_TRUE(FramesUntil([&] { return !manager->saving->load(); }));

  std::unique_ptr<VornMap> back = VornMap::Load(file);
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->Get(TileKey{0, 0})->c, 3.0f);
  EXPECT_FLOAT_EQ(back->Get(TileKey{2, 1})->c, 2.0f);
}

TEST_F(MapViewTest, OverlappingWritesLandInTheOrderTheyWereAskedFor) {
  // A big document asked first and a tiny one right after: the tiny one is written faster,
  // so only writes that wait their turn leave it in the file.
  MapManager* manager = MapManager::Instance();
  const std::string file = DataFile("level5.xml").string();
  const std::unique_ptr<VornMap> big = FlatMap(120, 2.0f);
  const std::unique_ptr<VornMap> tiny = FlatMap(1, 3.0f);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    engine::Future<bool> first = manager->SaveFuture(file, *big);
    engine::Future<bool> second = manager->SaveFuture(file, *tiny);
    EXPECT_TRUE(first.Get());
    EXPECT_TRUE(second.Get());
    EXPECT_EQ(ReadText(file), VornMapFile::Write(*tiny));
  }
  // No temporary file is left beside the level file.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data_.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(MapViewTest, AWriteThatKeepsFailingDropsEverySaveUntilItSucceeds) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  // The folder does not exist yet, so every attempt fails.
  const std::filesystem::path folder = DataFile("later");
  const std::string file = (folder / "packed.xml").string();

  engine::LogCapture log;
  map.SingleUp(1, 0, 1.0f);
  const std::string asked = VornMapFile::Write(map);
  manager->Save(file, map);
  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  map.SingleUp(3, 2, 1.0f);
  manager->Save(file, map);  // dropped

  // Several pauses go by: still failing, still set.
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    std::this_thread::sleep_for(kTestPause);
  }
  EXPECT_TRUE(manager->saving->load());
  EXPECT_FALSE(std::filesystem::exists(file));

  std::filesystem::create_directories(folder);
  ASSERT_TRUE(FramesUntil([&] { return !manager->saving->load(); }));
  EXPECT_EQ(ReadText(file), asked) << "the request that was taken, not the dropped one";
  EXPECT_TRUE(log.Contains("map save failed, retrying")) << log.text();
}

TEST_F(MapViewTest, AMapThatCannotBeWrittenIsRefusedAtOnce) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  map.map.At(TileKey{0, 0}).tex_tile = std::string("bad\x01name");  // XML cannot carry it

  engine::LogCapture log;
  engine::Future<bool> future = manager->SaveFuture(DataFile("packed.xml").string(), map);
  EXPECT_TRUE(future.IsFailed());
  EXPECT_TRUE(log.Contains("refused")) << log.text();
  EXPECT_EQ(ReadText(DataFile("packed.xml")), ReadText(PackagedFile("packed"))) << "the file is untouched";
  manager->Save(DataFile("packed.xml").string(), map);
  EXPECT_FALSE(manager->saving->load()) << "nothing was written, so no drop window";
}

}  // namespace
}  // namespace orbwander::test
