// Costs of the map presentation on a generated 50 by 50 level: loading it (the file read and
// the first draw step), one frame's draw steps turning tiles into side objects with meshes and
// colliders, and a frame once everything in range is drawn (the resync every 1.5 s included).
// Goal: one frame's six draw steps stay well under 4 ms, so drawing fits a 60 fps frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/GameState.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace {

using orbwander::MapManager;

// A data folder of its own, removed at exit.
struct BenchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("orbwander-mapview-bench-" + std::to_string(::getpid()));
  BenchFolder() { std::filesystem::create_directories(path); }
  ~BenchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

// One generated level in that folder, made once.
const std::string& LevelId() {
  static BenchFolder folder;
  static const std::string id = [] {
    engine::DataFolder::SetOverride(folder.path);
    MapManager::SetSavePauseForTesting(std::chrono::milliseconds(0));
    engine::World world;
    MapManager::Instance()->LoadMap("benchlevel");
    MapManager::AbandonPendingSaves();
    return std::string("benchlevel");
  }();
  return id;
}

void BM_LoadLevel(benchmark::State& state) {
  const std::string& id = LevelId();
  for (auto _ : state) {
    engine::World world;
    MapManager* manager = MapManager::Instance();
    manager->LoadMap(id);
    benchmark::DoNotOptimize(manager->getMap());
  }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// Frames at 60 fps while the start area is drawn: six tiles each.
void BM_DrawingFrame(benchmark::State& state) {
  const std::string& id = LevelId();
  engine::World world;
  orbwander::GameState* game = orbwander::GameState::Instance();
  game->enabled = false;
  game->fps = 60;
  MapManager* manager = MapManager::Instance();
  manager->LoadMap(id);
  manager->fps = 60;
  for (auto _ : state) {
    if (manager->getMap()->numSyncKeys() == 0) {
      state.PauseTiming();
      manager->CreateMap(id);  // a fresh root: everything to draw again
      state.ResumeTiming();
    }
    world.RunFrame(1.0 / 60);
  }
}
BENCHMARK(BM_DrawingFrame)->Unit(benchmark::kMicrosecond);

// Frames with the whole range drawn and the marble standing still.
void BM_DrawnFrame(benchmark::State& state) {
  const std::string& id = LevelId();
  engine::World world;
  orbwander::GameState* game = orbwander::GameState::Instance();
  game->enabled = false;
  game->fps = 60;
  MapManager* manager = MapManager::Instance();
  manager->LoadMap(id);
  orbwander::VornMap& map = *manager->getMap();
  engine::GameObject::Create("Player")->transform().SetPosition(
      engine::Vector3(static_cast<float>(map.startx), 3, static_cast<float>(map.startz)));
  while (map.numSyncKeys() > 0) map.DrawMapStep(*manager);
  world.RunFrame(1.0 / 60);  // the physics takes in every new collider here
  for (auto _ : state) world.RunFrame(1.0 / 60);
}
BENCHMARK(BM_DrawnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
