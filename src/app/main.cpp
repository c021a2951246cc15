#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/DemoScene.h"
#include "app/FrameLoop.h"
#include "app/GameSummary.h"
#include "app/RunSummary.h"
#include "app/NewcomerRun.h"
#include "app/SoakRun.h"
#include "content/GameScene.h"
#include "core/GameState.h"
#include "mapview/MapManager.h"
#include "mapview/SaveTemporaries.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptError.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Window.h"
#include "engine/tasks/ThreadPool.h"
#include "online/OnlineServices.h"

namespace {

constexpr int kDefaultHeadlessFrames = 600;
constexpr int kDefaultScreenshotFrames = 60;
// How long the exit waits for the last saves to reach their files.
constexpr std::chrono::seconds kExitSaveWait{10};

// The window the configuration asks for: window.width, window.height (pixels, kept within
// what a screen can show), window.fullscreen and window.vsync.
engine::WindowOptions WindowFromConfig() {
  constexpr std::int64_t kSmallest = 320;
  constexpr std::int64_t kLargest = 16384;
  const engine::Config& config = engine::Config::Global();
  engine::WindowOptions window;
  window.width = static_cast<int>(std::clamp(config.GetInt("window.width", window.width), kSmallest, kLargest));
  window.height = static_cast<int>(std::clamp(config.GetInt("window.height", window.height), kSmallest, kLargest));
  window.fullscreen = config.GetBool("window.fullscreen", window.fullscreen);
  window.vsync = config.GetBool("window.vsync", window.vsync);
  return window;
}

// True when SDL chose its offscreen driver by itself (nobody set SDL_VIDEODRIVER).
bool DrawsOffscreenUnasked() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "offscreen") == 0 && !(asked && *asked);
}

int Run(const orbwander::app::AppOptions& options) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  // A run killed in the middle of a save left its temporary file behind.
  orbwander::RemoveStaleSaveTemporaries(engine::DataFolder::Path());

  std::unique_ptr<engine::Window> window;  // declared first: it must outlive the world
  const bool soak = options.soakSeconds > 0;  // soak and newcomer have their own data folder (ParseCommandLine)
  const auto newcomer = orbwander::app::HandsNamed(options.newcomer);
  if (!options.headless && !soak && !newcomer) {
    engine::WindowOptions windowOptions = WindowFromConfig();
    windowOptions.hidden = !options.screenshot.empty();
    window = engine::Window::Open(windowOptions);
    if (!window) {
      engine::Log::Warning("no window: " + engine::Window::LastError());
      if (!options.screenshot.empty()) return 1;
      std::puts("orbwander: no window can be opened here; running headless instead.");
    } else if (options.screenshot.empty() && DrawsOffscreenUnasked()) {
      // No display: SDL fell back to drawing into memory, where nobody would see the game or
      // be able to close it.
      window.reset();
      std::puts("orbwander: there is no display here; running headless instead.");
    }
  }

  engine::World world;
  auto& input = world.GetSubsystem<engine::InputSystem>();
  if (!options.script.empty()) {
    try {
      input.SetBackend(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::FromFile(options.script)));
    } catch (const engine::ScriptError& error) {  // a bad argument, like any other
      std::fprintf(stderr, "orbwander: %s\n", error.what());
      return 2;
    }
  }

  orbwander::app::RegisterDemoScene(world);
  orbwander::content::RegisterGameScene(world);
  orbwander::content::RegisterIntroScene(world);
  orbwander::app::AddSummaryProvider(orbwander::app::GameSummary);

  // The title screen, unless a level or a scene was asked for.
  std::string first = options.scene;
  if (first.empty()) first = options.level ? orbwander::content::kGameSceneName : orbwander::content::kIntroSceneName;
  if (soak || newcomer) first = orbwander::content::kIntroSceneName;
  if (options.level) {
    orbwander::GameState* gs = orbwander::GameState::Instance();
    gs->settings.currentlevel = *options.level;
    gs->settings.Save();
  }
  // The subsystems first: the scene's cameras and sounds register with them as they are made.
  if (window) {
    orbwander::app::PrepareWindowed(world, *window);
  } else {
    orbwander::app::PrepareHeadless(world);
  }
  if (!world.scenes().LoadScene(first)) return 2;

  if (soak) {
    orbwander::app::SoakOptions soakOptions;
    soakOptions.gameSeconds = options.soakSeconds;
    soakOptions.seed = options.seed;
    return orbwander::app::RunSoak(world, soakOptions);
  }

  if (newcomer) {
    orbwander::app::NewcomerOptions newcomerOptions;
    newcomerOptions.hands = *newcomer;
    newcomerOptions.levels = options.newcomerLevels;
    return orbwander::app::RunNewcomer(world, newcomerOptions);
  }

  if (window) {
    const int frames = !options.screenshot.empty() && options.frames <= 0 ? kDefaultScreenshotFrames : options.frames;
    orbwander::app::RunWindowed(world, *window, frames, options.screenshot, options.frameTime);
    return 0;
  }
  const int frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;
  std::puts(orbwander::app::RunHeadless(world, frames, options.frameTime).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine::Set(argc, argv);
  orbwander::app::AppOptions options;
  if (auto exitCode = orbwander::app::ParseCommandLine(argc, argv, options)) return *exitCode;
  try {
    engine::Config::Global().Load(options.config.empty() ? engine::Config::DefaultPath()
                                                             : std::filesystem::path(options.config));
    orbwander::app::ApplyLogLevel(options, engine::Config::Global());
    orbwander::OnlineServices::Install();
    const int code = Run(options);
    // The saves of leaving the level land now (a failure is logged); one that keeps failing
    // (a full disk) must not hold the exit: stop its retries, then let the pool finish what
    // it has while logging still works.
    orbwander::MapManager::FinishPendingSaves(kExitSaveWait);
    orbwander::MapManager::AbandonPendingSaves();
    engine::ThreadPool::Shared().Shutdown();
    return code;
  } catch (const std::exception& e) {
    // The last line of defence: a clear message instead of an abort.
    engine::Log::Error(std::string("orbwander stopped: ") + e.what());
    return 1;
  }
}
