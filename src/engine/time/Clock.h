#pragma once

#include <cstdint>

namespace engine {

// The frame clock of one world. Scaled time follows the time scale; unscaled and real time
// do not. Physics runs in fixed steps taken from scaled time.
class Clock {
 public:
  // Everything the clock carries from one frame to the next: a recorded run restores it so
  // that its frames, waits and physics steps fall exactly as they did.
  struct State {
    std::uint64_t frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double accumulator = 0;
    double fixedDeltaTime = kFixedDeltaTime;
    float timeScale = 1;
  };

  static constexpr double kFixedDeltaTime = 0.02;
  // A long stall (a breakpoint, a slow disk) is not replayed as hundreds of physics steps.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  // Starts a frame that took `realSeconds` since the last one.
  void BeginFrame(double realSeconds);

  std::uint64_t frameCount() const { return frameCount_; }
  float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  void SetFixedDeltaTime(double seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : kFixedDeltaTime; }
  bool inFixedStep() const { return inFixedStep_; }

  // The length this frame was started with, before any cut (what a recording keeps).
  double frameSeconds() const { return frameSeconds_; }
  State Snapshot() const;
  void Restore(const State& state);

  // Fixed steps: TakeFixedStep answers true while another step is due this frame.
  bool TakeFixedStep();
  void EndFixedSteps() { inFixedStep_ = false; }

 private:
  std::uint64_t frameCount_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedDeltaTime_ = kFixedDeltaTime;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  double accumulator_ = 0;
  double frameSeconds_ = 0;
  float timeScale_ = 1;
  bool inFixedStep_ = false;
};

}  // namespace engine
