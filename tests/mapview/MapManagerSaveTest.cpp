#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MapViewTestEnv.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapFileWriter.h"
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

TEST_F(MapViewTest, ASaveAskedDuringThePauseIsWrittenAfterItWithTheNewestState) {
  // Long enough to see the file unchanged while the pause runs.
  MapManager::SetSavePauseForTesting(MapManager::kSavePause);
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  const std::string file = DataFile("packed.xml").string();

  map.SingleUp(2, 1, 1.0f);
  const std::string asked = VornMapFile::Write(map);
  manager->Save(file, map);
  map.SingleUp(0, 0, 2.0f);  // play goes on while the writer works
  ASSERT_NE(asked, VornMapFile::Write(map));

  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  EXPECT_EQ(ReadText(file), asked) << "the document taken when the save was asked for";

  // Two saves within the pause: neither is dropped, the newer takes the older's place.
  manager->Save(file, map);
  map.SingleUp(3, 2, 1.0f);
  const std::string newest = VornMapFile::Write(map);
  manager->Save(file, map);
  EXPECT_EQ(ReadText(file), asked) << "written after the pause, not during it";
  ASSERT_TRUE(FramesUntil([&] { return ReadText(file) == newest; }));
  ASSERT_TRUE(FramesUntil([&] { return !manager->saving->load(); })) << "the dispatcher runs the handler";
  EXPECT_EQ(manager->saveTally->asked.load(), 3);
  EXPECT_TRUE(WaitUntil([&] { return manager->saveTally->written.load() == 3; }))
      << "the replaced save counts as written with the newer one: " << manager->saveTally->written.load();

  std::unique_ptr<VornMap> back = VornMap::Load(file);
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->Get(TileKey{0, 0})->c, 3.0f);
  EXPECT_FLOAT_EQ(back->Get(TileKey{2, 1})->c, 2.0f);
  EXPECT_FLOAT_EQ(back->Get(TileKey{3, 2})->c, 2.0f);
}

TEST_F(MapViewTest, TheMapTellsWhetherItWasEditedSinceItsLastSave) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  const std::string file = DataFile("packed.xml").string();
  EXPECT_FALSE(manager->EditedSinceSave()) << "as loaded";

  const struct {
    const char* label;
    std::function<void()> edit;
  } edits[] = {
      {"raised", [&] { map.SingleLevel(1, 1, 0.5f); }},
      {"smoothed", [&] { map.SingleSmooth(2, 1, 2.0f); }},
      {"textured",
       [&] {
         map.SetTextures(TileKey{0, 0}, "tile-red", "wall-white");
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.label);
    e.edit();
    EXPECT_TRUE(manager->EditedSinceSave());
    manager->Save(file, map);
    EXPECT_FALSE(manager->EditedSinceSave()) << "handed to the writer";
  }
  // Another map handed to Save leaves the current one's state alone.
  map.SingleLevel(1, 1, 0.5f);
  const std::unique_ptr<VornMap> other = FlatMap(2, 1.0f);
  manager->Save(DataFile("level5.xml").string(), *other);
  EXPECT_TRUE(manager->EditedSinceSave());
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

TEST_F(MapViewTest, AWriteThatKeepsFailingRetriesWithTheNewestSaveAndTakesLaterOnes) {
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  // The folder does not exist yet, so every attempt fails.
  const std::filesystem::path folder = DataFile("later");
  const std::string file = (folder / "packed.xml").string();

  engine::LogCapture log;
  map.SingleUp(1, 0, 1.0f);
  manager->Save(file, map);
  ASSERT_TRUE(WaitUntil([&] { return manager->saveTally->failing.load() == 1; }));
  // The flag does not stay set over the failure: the scene's later saves are taken.
  ASSERT_TRUE(FramesUntil([&] { return !manager->saving->load(); }));
  map.SingleUp(3, 2, 1.0f);
  const std::string newest = VornMapFile::Write(map);
  manager->Save(file, map);

  // Several pauses go by: still failing, both saves counted as failed, nothing written.
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    std::this_thread::sleep_for(kTestPause);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(manager->saveTally->failing.load(), 2);
  EXPECT_EQ(manager->saveTally->written.load(), 0);

  std::filesystem::create_directories(folder);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); }));
  EXPECT_EQ(ReadText(file), newest) << "the retry writes the newest save";
  ASSERT_TRUE(WaitUntil([&] { return manager->saveTally->written.load() == 2; }));
  EXPECT_EQ(manager->saveTally->failing.load(), 0);
  EXPECT_TRUE(log.Contains("map save failed, retrying")) << log.text();
  EXPECT_TRUE(log.Contains("after failed attempts")) << log.text();
}

TEST_F(MapViewTest, AFileThatKeepsFailingHoldsUpOnlyItsOwnSaves) {
  MapManager* manager = MapManager::Instance();
  const std::unique_ptr<VornMap> map = FlatMap(3, 2.0f);
  const std::string failing = (DataFile("missing") / "level1.xml").string();
  const std::string fine = DataFile("level2.xml").string();

  engine::Future<bool> stuck = manager->SaveFuture(failing, *map);
  ASSERT_TRUE(WaitUntil([&] { return manager->saveTally->failing.load() == 1; }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    engine::Future<bool> other = manager->SaveFuture(fine, *map);
    ASSERT_TRUE(other.WaitFor(std::chrono::seconds(2))) << "another file's save waits for nothing";
    EXPECT_TRUE(other.Get());
    EXPECT_EQ(ReadText(fine), VornMapFile::Write(*map));
  }
  EXPECT_FALSE(stuck.IsDone());

  MapManager::AbandonPendingSaves();
  ASSERT_TRUE(stuck.IsFailed());
  EXPECT_NE(stuck.error().find("abandoned after failed attempts"), std::string::npos) << stuck.error();
  // Saves started afterwards write normally again.
  std::filesystem::create_directories(DataFile("missing"));
  EXPECT_TRUE(manager->SaveFuture(failing, *map).Get());
}

// The browser's pool has no threads: a generated level's first write and every save land
// inside the call, with no pause slept on the main thread, and a failed write is left for the
// file's next save instead of being retried in a loop there (which would never return).
TEST_F(MapViewTest, WithAPoolWithoutThreadsSavesLandInsideTheCallAndAFailureWaitsForTheNextSave) {
  engine::ThreadPool inlinePool(0);
  engine::ThreadPool::ReplaceSharedForTesting(&inlinePool);
  struct Restore {
    ~Restore() {
      engine::ThreadPool::ReplaceSharedForTesting(nullptr);
      engine::SetAtomicWriteObserver(nullptr);
    }
  } restore;
  MapManager::SetSavePauseForTesting(std::chrono::seconds(60));
  engine::LogCapture log;
  // The browser's store is synced from here: every map write that landed must reach it.
  std::vector<std::filesystem::path> stored;
  engine::SetAtomicWriteObserver([&](const std::filesystem::path& file) { stored.push_back(file); });

  MapManager* manager = MapManager::Instance();
  manager->LoadMap("level78");
  const std::filesystem::path generated = DataFile("level78.xml");
  ASSERT_TRUE(std::filesystem::exists(generated));
  EXPECT_FALSE(log.Contains("not in its file yet")) << log.text();
  EXPECT_FALSE(manager->saving->load()) << "the first write is over, pause and all";
  ASSERT_NE(manager->getMap(), nullptr);
  std::unique_ptr<VornMap> fromFile = VornMap::Load(generated.string());
  ASSERT_NE(fromFile, nullptr);
  EXPECT_TRUE(VornMapFile::Write(*manager->getMap()) == VornMapFile::Write(*fromFile)) << "what plays is the file";

  VornMap& map = *manager->getMap();
  map.SingleUp(1, 1, 1.0f);
  engine::Future<bool> edited = manager->SaveFuture(generated.string(), map);
  ASSERT_TRUE(edited.IsDone());
  EXPECT_TRUE(edited.Get());
  EXPECT_TRUE(ReadText(generated) == VornMapFile::Write(map)) << "the edit is in the file";

  const std::filesystem::path folder = DataFile("later");
  const std::string failing = (folder / "level78.xml").string();
  engine::Future<bool> lost = manager->SaveFuture(failing, map);
  ASSERT_TRUE(lost.IsDone()) << "no retry loop on the main thread";
  EXPECT_TRUE(lost.IsFailed());
  EXPECT_TRUE(log.Contains("map save failed")) << log.text();
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(manager->SaveFuture(failing, map).Get()) << "the next save of the file writes it";
  EXPECT_TRUE(ReadText(failing) == VornMapFile::Write(map));
  const std::vector<std::filesystem::path> expected = {generated, generated, failing};
  EXPECT_EQ(stored, expected);
}

TEST_F(MapViewTest, SettlingWritesWhatWaitsInThePauseAtOnceAndHandsBackWhatCannotBeWritten) {
  MapManager::SetSavePauseForTesting(std::chrono::seconds(60));
  MapManager* manager = MapManager::Instance();
  const std::unique_ptr<VornMap> first = FlatMap(2, 2.0f);
  const std::unique_ptr<VornMap> second = FlatMap(2, 3.0f);
  const std::string file = DataFile("level5.xml").string();

  EXPECT_FALSE(MapFileWriter::Settle(file, std::chrono::seconds(1))) << "no writer for the file: nothing to do";
  manager->Save(file, *first);
  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  manager->Save(file, *second);  // waits for a pause of a minute
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(MapFileWriter::Settle(file, std::chrono::seconds(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(ReadText(file), VornMapFile::Write(*second));

  // A file that cannot be written: its newest document comes back, and the exit logs it.
  const std::string failing = (DataFile("missing") / "level5.xml").string();
  manager->Save(failing, *first);
  manager->Save(failing, *second);
  const std::optional<std::string> left = MapFileWriter::Settle(failing, std::chrono::seconds(5));
  ASSERT_TRUE(left);
  EXPECT_EQ(*left, VornMapFile::Write(*second));
  engine::LogCapture log;
  EXPECT_FALSE(MapManager::FinishPendingSaves(std::chrono::seconds(5)));
  EXPECT_TRUE(log.Contains("map save to " + failing + " not done")) << log.text();
  EXPECT_FALSE(log.Contains("map save to " + file + " not done")) << log.text();
}

TEST_F(MapViewTest, ALevelLoadedAgainStartsFromItsLastSaveEvenBeforeTheFileHoldsIt) {
  MapManager::SetSavePauseForTesting(std::chrono::seconds(60));
  MapManager* manager = MapManager::Instance();
  manager->LoadMap("packed");
  VornMap& map = *manager->getMap();
  const std::string file = DataFile("packed.xml").string();
  manager->Save(file, map);
  ASSERT_TRUE(WaitUntil([&] { return manager->saving->load(); }));
  map.SingleUp(1, 1, 1.5f);
  manager->Save(file, map);  // in the pause of the first save

  MapManager* next = FreshManager();  // the same level again, as a retry or the title has it
  next->LoadMap("packed");
  EXPECT_FLOAT_EQ(next->Get(1, 1)->c, 3.5f);
  EXPECT_FLOAT_EQ(VornMap::Load(file)->Get(TileKey{1, 1})->c, 3.5f) << "written before it was read";

  // A level file that cannot be replaced (a folder stands there): the level plays its save.
  MapManager::AbandonPendingSaves();
  std::filesystem::remove(file);
  std::filesystem::create_directories(DataFile("packed.xml") / "inside");
  MapManager* third = FreshManager();
  third->ReplaceMap(VornMap::Load(PackagedFile("packed").string()));
  third->getMap()->SingleUp(0, 0, 4.0f);
  third->Save(file, *third->getMap());
  engine::LogCapture log;
  MapManager* fourth = FreshManager();
  fourth->LoadMap("packed");
  ASSERT_NE(fourth->getMap(), nullptr);
  EXPECT_FLOAT_EQ(fourth->Get(0, 0)->c, 5.0f);
  EXPECT_TRUE(log.Contains("does not hold its last save yet")) << log.text();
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
  EXPECT_FALSE(manager->saving->load()) << "nothing was written, so no pause";
  EXPECT_EQ(manager->saveTally->refused.load(), 2);
  EXPECT_EQ(manager->saveTally->asked.load(), 0);
}

}  // namespace
}  // namespace orbwander::test
