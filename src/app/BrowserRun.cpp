#include "app/BrowserRun.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "app/Session.h"
#include "core/NameManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/WebPage.h"
#include "engine/platform/WebStorage.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/ThreadPool.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"
#include "online/OnlineServices.h"

namespace orbwander::app {
namespace {

// How the end of a run waits for the last saves (inline here: they are already written).
constexpr std::chrono::seconds kExitSaveWait{10};

enum class Phase { LoadingStore, Running, Storing, Ended };

struct BrowserApp {
  AppOptions options;
  Phase phase = Phase::LoadingStore;
  Session session;
  std::unique_ptr<HeadlessRun> headless;
  std::unique_ptr<WindowedRun> windowed;
  int exitCode = 0;
};

BrowserApp& App() {
  static BrowserApp app;  // lives as long as the page
  return app;
}

// A hidden page may never come back (a closed tab, a phone freeing memory): what the player
// changed is saved now, and the store synced.
void SaveBeforeHiding() {
  engine::GameObject* controller = engine::GameObject::Find(std::string(NameManager::LevelController));
  if (LevelState* level = controller ? controller->GetComponent<LevelState>() : nullptr) level->SaveIfEdited();
  MapManager::FinishPendingSaves(std::chrono::milliseconds(0));
  engine::WebStorage::Sync();
}

void End(BrowserApp& app, int code) {
  app.exitCode = code;
  if (app.headless) std::puts(app.headless->Finish().c_str());
  if (app.windowed) {
    // A windowed run of fixed length is a test as much as a headless one: it says how it ended.
    if (app.options.frames > 0) std::puts(app.windowed->Summary().c_str());
    app.windowed->Finish();
  }
  std::fflush(stdout);
  MapManager::FinishPendingSaves(kExitSaveWait);
  MapManager::AbandonPendingSaves();
  engine::ThreadPool::Shared().Shutdown();
  engine::WebStorage::Sync();
  app.phase = Phase::Storing;
}

void Begin(BrowserApp& app) {
  if (engine::WebStorage::state() == engine::WebStorage::State::Broken) {
    engine::Log::Warning("saved data: the browser's store cannot be read (" + engine::WebStorage::error() +
                         "); it is left as it is, and this visit starts from the defaults and keeps nothing");
  }
  const std::string config = engine::WebPage::Config();
  if (!config.empty()) engine::Config::Global().LoadFromString(config, "the page's orbwanderConfig");
  ApplyLogLevel(app.options, engine::Config::Global());
  OnlineServices::Install();
  const AppOptions& options = app.options;
  if (options.soakSeconds > 0 || !options.newcomer.empty()) {
    std::fputs("orbwander: --soak and --newcomer run on the desktop build only\n", stderr);
    return End(app, 2);
  }
  if (auto code = StartSession(options, app.session)) return End(app, *code);
  engine::World& world = *app.session.world;
  if (app.session.window) {
    app.windowed = std::make_unique<WindowedRun>(world, *app.session.window, WindowedFrames(options),
                                                 options.screenshot, options.frameTime);
  } else {
    app.headless = std::make_unique<HeadlessRun>(world, HeadlessFrames(options, world), options.frameTime);
  }
  engine::WebPage::OnHidden(SaveBeforeHiding);
  app.phase = Phase::Running;
}

void Frame() {
  BrowserApp& app = App();
  try {
    switch (app.phase) {
      case Phase::LoadingStore:
        if (engine::WebStorage::state() == engine::WebStorage::State::Loading) return;
        return Begin(app);
      case Phase::Running: {
        const bool more = app.headless ? app.headless->Step() : app.windowed->Step();
        if (!more) End(app, 0);
        return;
      }
      case Phase::Storing:
        if (!engine::WebStorage::Idle()) return;
        app.phase = Phase::Ended;
        emscripten_cancel_main_loop();
        emscripten_force_exit(app.exitCode);
        return;
      case Phase::Ended: return;
    }
  } catch (const std::exception& e) {
    // The last line of defence: a clear message instead of an abort.
    engine::Log::Error(std::string("orbwander stopped: ") + e.what());
    if (app.phase == Phase::Running || app.phase == Phase::LoadingStore) End(app, 1);
  }
}

}  // namespace

int StartInBrowser(const AppOptions& options) {
  BrowserApp& app = App();
  app.options = options;
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  engine::WebStorage::Open(engine::DataFolder::Path());
  // 0 frames per second: the browser's animation frames. The call returns: main ends, and
  // the runtime stays for the callbacks.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}

}  // namespace orbwander::app
