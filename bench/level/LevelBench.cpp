// Level play headless (no renderer): a frame of the game scene on a generated 50 by 50 level
// with the whole range drawn, physics included (goal: at most 4 ms), and the time from the
// scene's creation to the end of its first frame (goal: within 300 ms), for the first play
// (generate, write, read back) and a later one (read the file).
//   taskset -c 0,1 build/bench/level/level_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "content/GameScene.h"
#include "core/GameState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/DataFolder.h"
#include "engine/resources/Resources.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMaxDrawFrames = 2000;

// An empty data folder and an assets folder without packaged levels, so level 1 is generated.
class Folders {
 public:
  Folders() {
    const auto base = std::filesystem::temp_directory_path() / ("orbwander-level-bench-" + std::to_string(getpid()));
    data_ = base / "data";
    assets_ = base / "assets";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(assets_);
    previousAssets_ = engine::Resources::Root();
    engine::DataFolder::SetOverride(data_);
    engine::Resources::SetRoot(assets_);
    base_ = base;
  }
  ~Folders() {
    orbwander::MapManager::AbandonPendingSaves();
    engine::Resources::SetRoot(previousAssets_);
    engine::DataFolder::SetOverride({});
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  void ClearData() {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
  }

 private:
  std::filesystem::path base_, data_, assets_, previousAssets_;
};

void StartLevel(engine::World& world, const std::string& script) {
  // No sound card: the loopback output.
  world.AddSubsystem(std::make_unique<engine::AudioSystem>(world, engine::AudioOutput::Manual));
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<engine::ScriptedInput>(engine::ParseScript(script)));
  orbwander::GameState::Instance()->settings.currentlevel = 1;
  orbwander::content::RegisterGameScene(world);
  world.scenes().LoadScene(orbwander::content::kGameSceneName);
}

void BM_LevelFrame(benchmark::State& state) {
  Folders folders;
  orbwander::MapManager::SetSavePauseForTesting(std::chrono::milliseconds(10));
  engine::World world;
  // The marble rolls in a slow circle, so the draw loop and the camera keep working.
  StartLevel(world, "f1 axis Vertical 0.3\nf1 axis Horizontal 0.2\n");
  orbwander::MapManager* manager = orbwander::MapManager::Instance();
  int frames = 0;
  do {
    world.RunFrame(kFrame);
  } while (manager->getMap()->numSyncKeys() > 0 && ++frames < kMaxDrawFrames);
  // Drawing runs on its add list; wait for the first re-synchronisation to have emptied it.
  for (int i = 0; i < 120; ++i) world.RunFrame(kFrame);
  for (auto _ : state) world.RunFrame(kFrame);
  state.counters["objects"] = static_cast<double>(world.objectCount());
  orbwander::MapManager::SetSavePauseForTesting(orbwander::MapManager::kSavePause);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

void BM_FirstFrame(benchmark::State& state) {
  const bool generated = state.range(0) == 1;
  Folders folders;
  orbwander::MapManager::SetSavePauseForTesting(std::chrono::milliseconds(10));
  for (auto _ : state) {
    state.PauseTiming();
    if (generated) folders.ClearData();
    {
      engine::World warm;  // the later play needs the file of an earlier one
      if (!generated && !std::filesystem::exists(orbwander::MapManager::LevelFilePath("level1"))) {
        StartLevel(warm, "");
        warm.RunFrame(kFrame);
      }
    }
    orbwander::MapManager::AbandonPendingSaves();
    engine::World world;
    state.ResumeTiming();
    StartLevel(world, "");
    world.RunFrame(kFrame);
    state.PauseTiming();
    orbwander::MapManager::AbandonPendingSaves();
    state.ResumeTiming();
  }
  orbwander::MapManager::SetSavePauseForTesting(orbwander::MapManager::kSavePause);
}
BENCHMARK(BM_FirstFrame)->Arg(1)->Arg(0)->ArgName("generated")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
