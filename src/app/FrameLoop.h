#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/time/FrameRateReport.h"

namespace engine {
class RenderSystem;
class SdlInputBackend;
class Window;
class World;
}  // namespace engine

namespace orbwander {
class Replays;
}

namespace orbwander::app {

// The subsystems of a windowed run (the window's renderer, the sound card) and of a headless
// one (the null renderer, silent sound). Call one before the first scene loads, so that the
// scene's cameras, sounds and listeners meet the subsystems they will run with.
void PrepareWindowed(engine::World& world, engine::Window& window);
void PrepareHeadless(engine::World& world);

// A run one frame at a time, so that a loop of our own (the desktop's) and the browser's
// animation frames drive the same steps. Step runs one frame and answers whether the run goes
// on; Finish ends it (once): the world's quit callbacks run there.
class HeadlessRun {
 public:
  // Prepares the headless subsystems unless the world has some.
  HeadlessRun(engine::World& world, int frames, double frameSeconds = 1.0 / 60.0);
  bool Step();
  // The one-line summary of the run as it ended.
  std::string Finish();
  int framesRun() const { return ran_; }

 private:
  engine::World& world_;
  int frames_;
  double frameSeconds_;
  int ran_ = 0;
  std::string summary_;
  bool finished_ = false;
};

class WindowedRun {
 public:
  WindowedRun(engine::World& world, engine::Window& window, int frames, std::string screenshot,
              double frameSeconds = 1.0 / 60.0);
  ~WindowedRun();
  bool Step();
  // The one-line summary of the run so far (as a headless run ends with), before Finish.
  std::string Summary() const;
  void Finish();

 private:
  void SyncSize();
  // Runs, undrawn, the frames of a replay the watcher need not sit through (leaving the step's
  // last frame to be drawn); true when it ran any.
  bool FastForward(Replays& replays);

  engine::World& world_;
  engine::Window& window_;
  engine::RenderSystem& render_;
  engine::SdlInputBackend* input_;
  std::unique_ptr<engine::SdlInputBackend> unusedInput_;  // a script feeds the game instead
  int frames_;
  std::string screenshot_;
  double frameSeconds_;
  int frame_ = 0;
  std::chrono::steady_clock::time_point last_;
  engine::FrameRateReport rate_;  // told at the end: how this machine keeps up
  bool finished_ = false;
};

// Runs the world in the window until the player closes it (or `frames` frames, when above 0):
// SDL events go to the input backend (unless a script already feeds the input), F11 toggles
// full screen, F12 saves a screenshot (content::ScreenshotKey).
// With `screenshot` set, frames are a fixed `frameSeconds` and the last one is written there.
// The window must outlive the world: the renderer's GL objects die with the world. Returns the
// one-line summary of the run as it ended.
std::string RunWindowed(engine::World& world, engine::Window& window, int frames, const std::string& screenshot,
                        double frameSeconds = 1.0 / 60.0);

// Runs the world for a number of frames of exactly `frameSeconds` each, with no window and no
// sound card, so that a run is the same every time (prepared here unless it was). Returns the
// one-line summary.
std::string RunHeadless(engine::World& world, int frames, double frameSeconds = 1.0 / 60.0);

}  // namespace orbwander::app
