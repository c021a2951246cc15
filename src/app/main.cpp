#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/DemoScene.h"
#include "app/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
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

int Run(const orbwander::app::AppOptions& options) {
  if (!options.dataDir.empty()) engine::DataFolder::SetOverride(options.dataDir);

  std::unique_ptr<engine::Window> window;  // declared first: it must outlive the world
  if (!options.headless) {
    engine::WindowOptions windowOptions;
    windowOptions.hidden = !options.screenshot.empty();
    window = engine::Window::Open(windowOptions);
    if (!window) {
      engine::Log::Warning("no window: " + engine::Window::LastError());
      if (!options.screenshot.empty()) return 1;
      std::puts("orbwander: no window can be opened here; running the headless demo instead.");
    }
  }

  engine::World world;
  auto& input = world.GetSubsystem<engine::InputSystem>();
  if (!options.script.empty()) {
    input.SetBackend(std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::FromFile(options.script)));
  }

  orbwander::app::RegisterDemoScene(world);
  const std::string first = options.scene.empty() ? "demo" : options.scene;
  if (!world.scenes().LoadScene(first)) return 2;

  if (window) {
    const int frames = !options.screenshot.empty() && options.frames <= 0 ? kDefaultScreenshotFrames : options.frames;
    orbwander::app::RunWindowed(world, *window, frames, options.screenshot);
    return 0;
  }
  const int frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;
  std::puts(orbwander::app::RunHeadless(world, frames).c_str());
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
    orbwander::OnlineServices::Install();
    const int code = Run(options);
    engine::ThreadPool::Shared().Shutdown();  // finish queued saves while logging still works
    return code;
  } catch (const std::exception& e) {
    // The last line of defence: a clear message instead of an abort.
    engine::Log::Error(std::string("orbwander stopped: ") + e.what());
    return 1;
  }
}
