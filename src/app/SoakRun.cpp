/*
 * Runs the game unattended in fixed frames, with SoakInput supplying raw input and a SoakPlayer
 * component pressing buttons. It takes one memory reading after some play and another at the end.
 * Afterwards it loads the level files to see whether they are intact, and only that result decides
 * the exit code; the memory figures are just printed.
 */
#include "app/SoakRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/SoakInput.h"
#include "app/SoakPlayer.h"
#include "core/GameState.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "terrain/VornMap.h"

namespace orbwander::app {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Memory is taken as the baseline once the first level has run this long.
constexpr double kBaselineAfter = 20.0;

struct Memory {
  long residentKiB = 0;
  long peakKiB = 0;
};

// Picks two lines out of Linux's process status, such as "VmRSS: 20480 kB", which gives 20480.
// Where the file cannot be opened both values stay 0.
Memory ReadMemory() {
  Memory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    fields >> key >> value;
    if (key == "VmRSS:") memory.residentKiB = value;
    if (key == "VmHWM:") memory.peakKiB = value;
  }
  return memory;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

// Every level file must still load after the run: none half written, none corrupted.
int CheckLevelFiles(int& files) {
  int broken = 0;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty loop, hence no files and
  // none broken.
  for (const auto& entry : std::filesystem::directory_iterator(engine::DataFolder::Path(), error)) {
    const std::string name = entry.path().filename().string();
    // Only regular files named like level3.xml are checked; others in the folder are ignored.
    if (!entry.is_regular_file() || name.rfind("level", 0) != 0 || entry.path().extension() != ".xml") continue;
    ++files;
    if (!VornMap::Load(entry.path().string())) {
      std::printf("soak: level file %s does not load\n", name.c_str());
      ++broken;
    }
  }
  return broken;
}

}  // namespace

int RunSoak(engine::World& world, const SoakOptions& options) {
  world.GetSubsystem<engine::InputSystem>().SetBackend(
      std::make_unique<SoakInput>(options.seed, engine::Screen::width(), engine::Screen::height()));

  GameState* gs = GameState::Instance();
  // Only ever raised: a data folder with more levels unlocked keeps them.
  if (gs->settings.maxlevel < options.unlockedLevels) {
    gs->settings.maxlevel = options.unlockedLevels;
    gs->settings.Save();
  }
  engine::GameObject* hands = engine::GameObject::Create("SoakPlayer");
  // Scene loads would otherwise destroy the object, losing the counts and leaving the player
  // pointer below dangling.
  hands->MarkDontDestroyOnLoad();
  // A different seed from SoakInput's, so the two generators do not run through the same sequence.
  SoakPlayer* player = hands->AddComponent<SoakPlayer>(options.seed + 1);

  Memory baseline;
  bool baselineTaken = false;
  double playing = 0;  // game-screen seconds since the first level began
  long frames = 0;
  const long total = static_cast<long>(options.gameSeconds / kFrameSeconds);
  while (frames < total && !world.quitRequested()) {
    world.RunFrame(kFrameSeconds);
    ++frames;
    const GameState* state = GameState::Existing();
    // Only frames in RUNNING add up; title, pause and loading time do not. At 60 frames a second
    // the baseline comes after about 1200 such frames. A run that ends sooner prints a baseline of
    // 0.0 MiB.
    if (!baselineTaken && state && state->state == State::RUNNING) playing += kFrameSeconds;
    if (!baselineTaken && playing >= kBaselineAfter) {
      baseline = ReadMemory();
      baselineTaken = true;
    }
  }
  world.NotifyQuit();
  const Memory end = ReadMemory();

  int files = 0;
  const int broken = CheckLevelFiles(files);
  const SoakPlayer::Counts& c = player->counts();
  std::printf(
      "soak: seed=%u frames=%ld gametime=%.0fs pauses=%d edits=%d restarts=%d wins=%d timeouts=%d menus=%d "
      "videos=%d lastlevel=%d\n",
      options.seed, frames, static_cast<double>(frames) * kFrameSeconds, c.pauses, c.edits, c.restarts, c.wins,
      c.timeOuts, c.menus, c.videos, player->lastLevel);
  std::printf(
      "soak: memory after the first level's %.0f s: %.1f MiB resident; at the end: %.1f MiB resident, "
      "%.1f MiB peak\n",
      kBaselineAfter, MiB(baseline.residentKiB), MiB(end.residentKiB), MiB(end.peakKiB));
  std::printf("soak: level files %d, unloadable %d\n", files, broken);
  return broken == 0 ? 0 : 1;
}

}  // namespace orbwander::app
