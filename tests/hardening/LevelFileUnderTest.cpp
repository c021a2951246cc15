/*
 * Saves numbered versions of a small level through the map manager and reads them back, checking
 * them byte for byte. Save builds the world on first use, waits for the background writer's
 * attempt, then runs frames so the main thread can clear the shared saving flag. Loaded needs no
 * world: it gets the version from the raised tile's height, rebuilds that version and compares its
 * bytes with the file's.
 */
#include "hardening/LevelFileUnderTest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine_platform/TempFolder.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevelId = "level7";
constexpr int kXmax = 4;
constexpr int kZmax = 3;
constexpr TileKey kRaised{2, 1};
constexpr float kGround = 1.0f;
constexpr float kRaisedBase = 2.0f;  // version 0 stands this high
// Short, so a loop of saves is not held up by the window after each write.
constexpr std::chrono::milliseconds kPause{1};
// Enough for the writer to try a failing write again several times.
constexpr int kFramesWhileRetrying = 20;
// Far longer than a write of a few hundred bytes takes, even in the sanitizer build.
constexpr std::chrono::seconds kPatience{10};

// The condition is tested before the deadline, so one that already holds succeeds without a call
// to `meanwhile`. `meanwhile` runs on the calling thread, which is what lets Save run frames while
// it waits.
bool WaitUntil(const std::function<bool()>& condition, const std::function<void()>& meanwhile) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    meanwhile();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

}  // namespace

LevelFileUnderTest::LevelFileUnderTest() = default;

LevelFileUnderTest::~LevelFileUnderTest() {
  // Without a world nothing was saved and the pause was never changed, so there is nothing to
  // undo.
  if (!world_) return;
  Shutdown();
  // The pause belongs to the class, not to one manager, so the short one would otherwise outlast
  // this object.
  MapManager::SetSavePauseForTesting(MapManager::kSavePause);
  world_.reset();
}

void LevelFileUnderTest::Shutdown() {
  if (world_) MapManager::AbandonPendingSaves();
}

fs::path LevelFileUnderTest::path() const { return MapManager::LevelFilePath(kLevelId); }

std::unique_ptr<VornMap> LevelFileUnderTest::Version(int version) {
  auto map = std::make_unique<VornMap>();
  map->Initialize(kXmax, kZmax, kGround);
  VornTile& raised = map->map.At(kRaised);
  // All five heights are set alike, so the tile's top stays flat: version 3 puts them at 2 + 3 =
  // 5.
  raised.c = raised.nw = raised.ne = raised.sw = raised.se = kRaisedBase + static_cast<float>(version);
  map->tiles = VornMap::TileList();
  // Lists the 4 x 3 = 12 tiles in a fixed order, x first and then z. Loaded rebuilds a version and
  // compares bytes, so the order must not vary between calls.
  for (std::int64_t x = 0; x < kXmax; ++x) {
    for (std::int64_t z = 0; z < kZmax; ++z) map->tiles->push_back(map->map.SharedAt(TileKey{x, z}));
  }
  map->targets = VornMap::TargetList();
  map->id = kLevelId;
  return map;
}

void LevelFileUnderTest::RunFrame() { world_->RunFrame(1.0 / 60); }

void LevelFileUnderTest::Prepare() {
  if (world_) return;
  world_ = std::make_unique<engine::World>();
  engine::GameObject::Create("Dispatcher")->AddComponent<engine::MainThreadDispatcher>();
  MapManager::Instance();
  MapManager::SetSavePauseForTesting(kPause);
}

void LevelFileUnderTest::Save(int version) {
  Prepare();
  world_->MakeCurrent();
  MapManager* manager = MapManager::Instance();
  const std::shared_ptr<std::atomic<bool>> saving = manager->saving;
  const std::unique_ptr<VornMap> map = Version(version);
  const std::string bytes = VornMapFile::Write(*map);

  manager->Save(path().string(), *map);
  // Set after the writer's attempt (also a failed one, until the main thread clears it).
  if (!WaitUntil([&] { return saving->load(); }, [] {})) throw std::runtime_error("the map manager never wrote");
  if (engine::test::ReadText(path()) != bytes) {
    // Not written: play goes on while the writer tries again.
    for (int frame = 0; frame < kFramesWhileRetrying; ++frame) {
      // Twenty rounds with a 1 ms sleep each give the writer at least 20 ms. A write that still
      // fails is no error here; the caller learns from Loaded what the file holds.
      RunFrame();
      std::this_thread::sleep_for(kPause);
    }
    return;
  }
  // The flag is cleared on the main thread, so this wait has to run frames itself.
  if (!WaitUntil([&] { return !saving->load(); }, [&] { RunFrame(); })) {
    throw std::runtime_error("the saving flag stayed set after a write");
  }
}

std::optional<int> LevelFileUnderTest::Loaded(std::string& why) const {
  const fs::path file = path();
  if (!fs::exists(file)) {
    why = "the file is missing";
    return std::nullopt;
  }
  const std::string bytes = engine::test::ReadText(file);
  std::ostringstream log;
  const std::unique_ptr<VornMap> loaded = VornMap::Load(file.string(), log);
  if (!loaded) {
    why = "the file did not load (" + std::to_string(bytes.size()) + " bytes): " + log.str();
    return std::nullopt;
  }
  const float height = loaded->Get(kRaised)->c - kRaisedBase;
  const int version = static_cast<int>(height);
  // A height of 5 gives 3 and passes, while 5.5 gives 3.5, which is no whole version. Below 1e7 a
  // float holds every whole number exactly, so the comparison is not blurred by rounding. The byte
  // comparison then catches differences anywhere else in the file.
  if (!(height >= 0.0f && height < 1e7f) || static_cast<float>(version) != height ||
      bytes != VornMapFile::Write(*Version(version))) {
    why = "the file loads but is no version that was saved: " + bytes;
    return std::nullopt;
  }
  return version;
}

}  // namespace orbwander::test
