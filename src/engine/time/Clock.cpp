#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  ++frameCount_;
  realtime_ += realSeconds;
  unscaledDeltaTime_ = std::min(realSeconds, kMaximumDeltaTime);
  // At scale 0 the frame step is exactly 0, so no physics step is due and game-time waits hold.
  deltaTime_ = timeScale_ == 0.0f ? 0.0 : unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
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
