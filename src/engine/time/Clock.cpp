#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  frameSeconds_ = realSeconds;
  ++frameCount_;
  realtime_ += realSeconds;
  unscaledDeltaTime_ = std::min(realSeconds, kMaximumDeltaTime);
  // At scale 0 the frame step is exactly 0, so no physics step is due and game-time waits hold.
  deltaTime_ = timeScale_ == 0.0f ? 0.0 : unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

Clock::State Clock::Snapshot() const {
  return State{frameCount_, time_, unscaledTime_, realtime_, accumulator_, fixedDeltaTime_, timeScale_};
}

void Clock::Restore(const State& state) {
  frameCount_ = state.frameCount;
  time_ = state.time;
  unscaledTime_ = state.unscaledTime;
  realtime_ = state.realtime;
  accumulator_ = state.accumulator;
  fixedDeltaTime_ = state.fixedDeltaTime > 0 ? state.fixedDeltaTime : kFixedDeltaTime;
  timeScale_ = state.timeScale < 0 ? 0 : state.timeScale;
  inFixedStep_ = false;
}

bool Clock::TakeFixedStep() {
  // A hair of tolerance so that 50 frames of 0.02 s give exactly 50 steps.
  if (accumulator_ + 1e-9 < fixedDeltaTime_) {
    inFixedStep_ = false;
    return false;
  }
  accumulator_ = std::max(0.0, accumulator_ - fixedDeltaTime_);
  inFixedStep_ = true;
  return true;
}

}  // namespace engine
