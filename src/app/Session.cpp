#include "app/Session.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/DemoScene.h"
#include "app/FrameLoop.h"
#include "app/GameSummary.h"
#include "app/NewcomerRun.h"
#include "app/RunSummary.h"
#include "content/GameScene.h"
#include "core/GameState.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptError.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlatformTraits.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "mapview/SaveTemporaries.h"
#include "ui/KeyBindings.h"
#include "replay/Replays.h"

namespace orbwander::app {
namespace {

constexpr int kDefaultHeadlessFrames = 600;
constexpr int kDefaultScreenshotFrames = 60;
// The task bar and the window switcher scale it down as they need.
constexpr const char* kWindowIcon = "icons/orbwander-128";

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

// keys.toml beside the configuration file in use; in a browser, whose configuration comes from
// the page, in the data folder (which the browser keeps).
std::filesystem::path KeysFile(const AppOptions& options) {
#if defined(__EMSCRIPTEN__) && !defined(ORBWANDER_NODE_PROGRAM)
  (void)options;
  return engine::DataFolder::Path() / KeyBindings::kFileName;
#else
  return KeyBindings::PathBeside(options.config.empty() ? engine::Config::DefaultPath()
                                                        : std::filesystem::path(options.config));
#endif
}

// True when SDL chose its offscreen driver by itself (nobody set SDL_VIDEODRIVER).
bool DrawsOffscreenUnasked() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "offscreen") == 0 && !(asked && *asked);
}

}  // namespace

int WindowedFrames(const AppOptions& options) {
  return !options.screenshot.empty() && options.frames <= 0 ? kDefaultScreenshotFrames : options.frames;
}

int HeadlessFrames(const AppOptions& options, engine::World& world) {
  if (options.frames > 0) return options.frames;
  // A replay runs to the frame it was won in.
  if (const Replays* replays = Replays::Of(world); replays && replays->playing())
    return static_cast<int>(replays->frames());
  return kDefaultHeadlessFrames;
}

std::optional<int> StartSession(const AppOptions& options, Session& session) {
  // Without its assets the game would start on an empty, untextured level: say what is wrong.
  const std::filesystem::path& assets = engine::Resources::Root();
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec)) {
    std::fprintf(stderr,
                 "orbwander: the game's files are missing: no folder \"%s\" (set ORBWANDER_ASSETS to where they are)\n",
                 assets.string().c_str());
    return 1;
  }
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);
  // A run killed in the middle of a save left its temporary file behind.
  RemoveStaleSaveTemporaries(engine::DataFolder::Path());

  session.soak = options.soakSeconds > 0;  // soak and newcomer have their own data folder (ParseCommandLine)
  session.newcomer = HandsNamed(options.newcomer).has_value();
  if (!options.headless && !session.soak && !session.newcomer) {
    engine::WindowOptions windowOptions = WindowFromConfig();
    windowOptions.hidden = !options.screenshot.empty();
    session.window = engine::Window::Open(windowOptions);
    if (session.window && engine::PlatformTraits::HasWindowIcon()) {
      if (auto icon = engine::Texture::Load(kWindowIcon)) session.window->SetIcon(*icon);
    }
    if (!session.window) {
      engine::Log::Warning("no window: " + engine::Window::LastError());
      if (!options.screenshot.empty()) return 1;
      std::puts("orbwander: no window can be opened here; running headless instead.");
    } else if (options.screenshot.empty() && DrawsOffscreenUnasked()) {
      // No display: SDL fell back to drawing into memory, where nobody would see the game or
      // be able to close it.
      session.window.reset();
      std::puts("orbwander: there is no display here; running headless instead.");
    }
  }

  session.world = std::make_unique<engine::World>();
  engine::World& world = *session.world;
  auto& input = world.GetSubsystem<engine::InputSystem>();
  if (!options.script.empty()) {
    try {
      input.SetBackend(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::FromFile(options.script)));
    } catch (const engine::ScriptError& error) {  // a bad argument, like any other
      std::fprintf(stderr, "orbwander: %s\n", error.what());
      return 2;
    }
  }

  // The player's keys; the stand-in players press the default ones.
  if (!session.soak && !session.newcomer) world.GetSubsystem<KeyBindings>().Load(KeysFile(options));

  RegisterDemoScene(world);
  content::RegisterGameScene(world);
  content::RegisterIntroScene(world);
  AddSummaryProvider(GameSummary);

  // The title screen, unless a level or a scene was asked for.
  std::string first = options.scene;
  if (first.empty()) first = options.level ? content::kGameSceneName : content::kIntroSceneName;
  if (session.soak || session.newcomer) first = content::kIntroSceneName;
  if (options.level) {
    GameState* gs = GameState::Instance();
    gs->settings.currentlevel = *options.level;
    gs->settings.Save();
  }
  // The subsystems first: the scene's cameras and sounds register with them as they are made.
  if (session.window) {
    PrepareWindowed(world, *session.window);
  } else {
    PrepareHeadless(world);
  }
  // Every level played is recorded, and a best run can be watched (after the input system).
  auto replaysOwned = std::make_unique<Replays>(world);
  Replays& replays = *replaysOwned;
  world.AddSubsystem(std::move(replaysOwned));
  replays.SetHeadless(!session.window);
  if (options.replay) {
    if (!replays.Watch(*options.replay)) {
      std::fprintf(stderr, "orbwander: level %d has no replay to play back\n", *options.replay);
      return 1;
    }
    return std::nullopt;
  }
  if (!world.scenes().LoadScene(first)) return 2;
  return std::nullopt;
}

}  // namespace orbwander::app
