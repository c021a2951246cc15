#pragma once

#include <cstdint>

namespace engine {

// The current world's clock, in the game's style: Time::deltaTime(), Time::SetTimeScale(0).
// Inside physics-step callbacks deltaTime() is the fixed step.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::uint64_t frameCount();
};

}  // namespace engine
