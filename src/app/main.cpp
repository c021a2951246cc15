#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/FrameLoop.h"
#include "app/NewcomerRun.h"
#include "app/Session.h"
#include "app/SoakRun.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Config.h"
#include "engine/tasks/ThreadPool.h"
#include "mapview/MapManager.h"
#include "online/OnlineServices.h"

// The Node.js twin of the browser build (ORBWANDER_NODE_PROGRAM) runs as the desktop program.
#if defined(__EMSCRIPTEN__) && !defined(ORBWANDER_NODE_PROGRAM)
#include "app/BrowserRun.h"
#endif

namespace {

// How the exit waits for the last saves to reach their files.
constexpr std::chrono::seconds kExitSaveWait{10};

int Run(const orbwander::app::AppOptions& options) {
  orbwander::app::Session session;
  if (auto code = orbwander::app::StartSession(options, session)) return *code;
  engine::World& world = *session.world;

  if (session.soak) {
    orbwander::app::SoakOptions soakOptions;
    soakOptions.gameSeconds = options.soakSeconds;
    soakOptions.seed = options.seed;
    return orbwander::app::RunSoak(world, soakOptions);
  }

  if (session.newcomer) {
    orbwander::app::NewcomerOptions newcomerOptions;
    newcomerOptions.hands = *orbwander::app::HandsNamed(options.newcomer);
    newcomerOptions.levels = options.newcomerLevels;
    return orbwander::app::RunNewcomer(world, newcomerOptions);
  }

  if (session.window) {
    const std::string summary = orbwander::app::RunWindowed(
        world, *session.window, orbwander::app::WindowedFrames(options), options.screenshot, options.frameTime);
    // A run of a given length tells how it ended, as a headless one does.
    if (options.frames > 0) std::puts(summary.c_str());
    return 0;
  }
  std::puts(
      orbwander::app::RunHeadless(world, orbwander::app::HeadlessFrames(options, world), options.frameTime).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine::Set(argc, argv);
  orbwander::app::AppOptions options;
  if (auto exitCode = orbwander::app::ParseCommandLine(argc, argv, options)) return *exitCode;
#if defined(__EMSCRIPTEN__) && !defined(ORBWANDER_NODE_PROGRAM)
  // The browser calls the game back once per animation frame; main returns at once.
  return orbwander::app::StartInBrowser(options);
#else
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
#endif
}
