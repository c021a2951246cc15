#include "app/FrameLoop.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "app/RunSummary.h"
#include "content/ScreenshotKey.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/platform/Config.h"
#include "engine/platform/PlatformTraits.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/time/FrameRateReport.h"
#include "engine/ui/UiSystem.h"
#include "ui/ActionKeys.h"
#include "replay/ReplayInput.h"
#include "replay/Replays.h"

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

namespace {

engine::RenderSystem& PreparedRender(engine::World& world, engine::Window& window) {
  if (!world.FindSubsystem<engine::RenderSystem>()) PrepareWindowed(world, window);
  return world.GetSubsystem<engine::RenderSystem>();
}

}  // namespace

HeadlessRun::HeadlessRun(engine::World& world, int frames, double frameSeconds)
    : world_(world), frames_(frames), frameSeconds_(frameSeconds) {
  if (!world_.FindSubsystem<engine::AudioSystem>()) PrepareHeadless(world_);
}

bool HeadlessRun::Step() {
  if (finished_ || ran_ >= frames_ || world_.quitRequested()) return false;
  std::optional<double> replayed;
  if (Replays* replays = Replays::Of(world_)) replayed = replays->NextFrameSeconds();
  world_.RunFrame(replayed.value_or(frameSeconds_));
  ++ran_;
  return ran_ < frames_ && !world_.quitRequested();
}

std::string HeadlessRun::Finish() {
  if (finished_) return summary_;
  finished_ = true;
  // The summary sees the run as it ended, before quitting tears the game state down.
  summary_ = SummaryLine(world_, ran_);
  world_.NotifyQuit();
  return summary_;
}

std::string RunHeadless(engine::World& world, int frames, double frameSeconds) {
  HeadlessRun run(world, frames, frameSeconds);
  while (run.Step()) {
  }
  return run.Finish();
}

WindowedRun::WindowedRun(engine::World& world, engine::Window& window, int frames, std::string screenshot,
                         double frameSeconds)
    : world_(world),
      window_(window),
      render_(PreparedRender(world, window)),
      frames_(frames),
      screenshot_(std::move(screenshot)),
      frameSeconds_(frameSeconds),
      last_(std::chrono::steady_clock::now()) {
  // A scripted run (a screenshot of a scene in motion) keeps its script; the window's events
  // then only drive the window itself.
  auto backend = std::make_unique<engine::SdlInputBackend>();
  input_ = backend.get();
  auto& inputSystem = world_.GetSubsystem<engine::InputSystem>();
  auto* replay = dynamic_cast<ReplayInput*>(inputSystem.backend());
  if (!inputSystem.backend())
    inputSystem.SetBackend(std::move(backend));
  else if (replay && !replay->hasLive())
    replay->SetLive(std::move(backend));  // the watcher's way out
  else
    unusedInput_ = std::move(backend);
  SyncSize();
  // F12, read from the game's input like every other key (so a script can press it too).
  if (!world_.Find(content::ScreenshotKey::kObjectName)) content::ScreenshotKey::Add();
}

WindowedRun::~WindowedRun() = default;

void WindowedRun::SyncSize() {
  engine::Screen::SetSize(window_.width(), window_.height());
  input_->SetWindowSize(window_.width(), window_.height());
}

bool WindowedRun::Step() {
  if (finished_ || (frames_ > 0 && frame_ >= frames_)) return false;
  window_.PumpEvents([&](const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SyncSize();
    }
    input_->HandleEvent(e);
  });
  if (window_.closeRequested() || world_.quitRequested()) return false;
  if (!screenshot_.empty() && frame_ + 1 == frames_) render_.SaveScreenshot(screenshot_);
  const auto now = std::chrono::steady_clock::now();
  const double real = std::chrono::duration<double>(now - last_).count();
  if (frame_ > 0) rate_.Add(real);
  // A screenshot run is repeatable: it steps fixed frames like a headless run.
  double seconds = screenshot_.empty() ? real : frameSeconds_;
  // A replay runs its recorded frames, each shown for about as long as it lasted, except
  // those it may hurry through.
  if (Replays* replays = Replays::Of(world_)) {
    const bool hurried = screenshot_.empty() && FastForward(*replays);
    if (const std::optional<double> replayed = replays->NextFrameSeconds()) {
      if (!hurried && screenshot_.empty() && *replayed > real && engine::PlatformTraits::MayWaitForFrames()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(*replayed - real));
      }
      seconds = *replayed;
    }
  }
  last_ = std::chrono::steady_clock::now();
  world_.RunFrame(seconds);
  // Read from the frame's input like every other key, so a script or a pad can press it too.
  if (ActionKeys::Pressed(ActionKeys::kFullscreen)) window_.ToggleFullscreen();
  ++frame_;
  return frames_ <= 0 || frame_ < frames_;
}

bool WindowedRun::FastForward(Replays& replays) {
  if (!replays.fastForwarding()) return false;
  // Within a share of a frame's time the window still shows the run moving on.
  constexpr std::chrono::milliseconds kBudget{25};
  const auto began = std::chrono::steady_clock::now();
  int ran = 0;
  render_.drawFrames = false;
  // The last frame of the step is left to be drawn, and so is a run's last frame.
  while (ran + 1 < Replays::kFastForwardFrames && (frames_ <= 0 || frame_ + 1 < frames_) && replays.fastForwarding() &&
         !world_.quitRequested() && std::chrono::steady_clock::now() - began < kBudget) {
    const std::optional<double> replayed = replays.NextFrameSeconds();
    if (!replayed) break;
    world_.RunFrame(*replayed);
    if (ActionKeys::Pressed(ActionKeys::kFullscreen)) window_.ToggleFullscreen();
    ++frame_;
    ++ran;
  }
  render_.drawFrames = true;
  return ran > 0;
}

std::string WindowedRun::Summary() const { return SummaryLine(world_, frame_); }

void WindowedRun::Finish() {
  if (finished_) return;
  finished_ = true;
  if (const std::string line = rate_.Line(); !line.empty()) engine::Log::Info(line);
  world_.NotifyQuit();
}

std::string RunWindowed(engine::World& world, engine::Window& window, int frames, const std::string& screenshot,
                        double frameSeconds) {
  WindowedRun run(world, window, frames, screenshot, frameSeconds);
  while (run.Step()) {
  }
  std::string summary = run.Summary();
  run.Finish();
  return summary;
}

}  // namespace orbwander::app
