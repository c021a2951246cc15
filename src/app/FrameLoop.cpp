#include "app/FrameLoop.h"

#include <SDL.h>

#include <chrono>

#include "app/RunSummary.h"
#include "content/ScreenshotKey.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/platform/Config.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/time/FrameRateReport.h"
#include "engine/ui/UiSystem.h"

namespace orbwander::app {

void PrepareHeadless(engine::World& world) {
  world.AddSubsystem(std::make_unique<engine::AudioSystem>(world, engine::AudioOutput::Silent));
  auto& render = world.GetSubsystem<engine::RenderSystem>();  // the null backend: nothing drawn
  world.GetSubsystem<engine::UiSystem>().SetTarget(&render.overlay());
}

void PrepareWindowed(engine::World& world, engine::Window& window) {
  auto renderOwned = engine::RenderSystem::ForWindow(world, window);
  engine::RenderSystem& render = *renderOwned;
  render.quality = engine::QualityFromConfig(engine::Config::Global());
  world.AddSubsystem(std::move(renderOwned));
  world.AddSubsystem(std::make_unique<engine::AudioSystem>(world));
  world.GetSubsystem<engine::UiSystem>().SetTarget(&render.overlay());
}

std::string RunHeadless(engine::World& world, int frames, double frameSeconds) {
  if (!world.FindSubsystem<engine::AudioSystem>()) PrepareHeadless(world);
  int ran = 0;
  while (ran < frames && !world.quitRequested()) {
    world.RunFrame(frameSeconds);
    ++ran;
  }
  // The summary sees the run as it ended, before quitting tears the game state down.
  std::string summary = SummaryLine(world, ran);
  world.NotifyQuit();
  return summary;
}

void RunWindowed(engine::World& world, engine::Window& windowRef, int frames, const std::string& screenshot,
                 double frameSeconds) {
  engine::Window* window = &windowRef;
  if (!world.FindSubsystem<engine::RenderSystem>()) PrepareWindowed(world, windowRef);
  engine::RenderSystem& render = world.GetSubsystem<engine::RenderSystem>();

  // A scripted run (a screenshot of a scene in motion) keeps its script; the window's events
  // then only drive the window itself.
  auto backendOwned = std::make_unique<engine::SdlInputBackend>();
  engine::SdlInputBackend& input = *backendOwned;
  auto& inputSystem = world.GetSubsystem<engine::InputSystem>();
  if (!inputSystem.backend()) inputSystem.SetBackend(std::move(backendOwned));

  auto syncSize = [&] {
    engine::Screen::SetSize(window->width(), window->height());
    input.SetWindowSize(window->width(), window->height());
  };
  syncSize();
  // F12, read from the game's input like every other key (so a script can press it too).
  if (!world.Find(content::ScreenshotKey::kObjectName)) content::ScreenshotKey::Add();

  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  engine::FrameRateReport rate;  // told at the end: how this machine keeps up
  for (int frame = 0; frames <= 0 || frame < frames; ++frame) {
    window->PumpEvents([&](const SDL_Event& e) {
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        window->ToggleFullscreen();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        syncSize();
      }
      input.HandleEvent(e);
    });
    if (window->closeRequested() || world.quitRequested()) break;
    if (!screenshot.empty() && frame + 1 == frames) render.SaveScreenshot(screenshot);
    const Clock::time_point now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    if (frame > 0) rate.Add(real);
    // A screenshot run is repeatable: it steps fixed frames like a headless run.
    const double seconds = screenshot.empty() ? real : frameSeconds;
    last = now;
    world.RunFrame(seconds);
  }
  if (const std::string line = rate.Line(); !line.empty()) engine::Log::Info(line);
  world.NotifyQuit();
}

}  // namespace orbwander::app
