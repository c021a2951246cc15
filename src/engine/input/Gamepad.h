#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// A game controller's buttons and axes, named as SDL's game controller database names them,
// so a script, a bindings file and a log line all say "dpup" or "righttrigger".
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpUp,
  DpDown,
  DpLeft,
  DpRight,
};
inline constexpr std::size_t kPadButtonCount = 12;

// Sticks from -1 to 1 with y positive downwards, as the controller reports it; triggers
// from 0 (released) to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t kPadAxisCount = 6;

// Pads known at once; a script's pad ids run from 0 to kMaxPads - 1.
inline constexpr int kMaxPads = 8;

// A stick at rest rarely reads exactly 0; inside this radius it reads 0, and past it the
// deflection is rescaled so that just outside reads near 0 and full reads 1. Triggers rest
// closer to 0 and get a smaller zone.
inline constexpr float kStickDeadZone = 0.2f;
inline constexpr float kTriggerDeadZone = 0.05f;

inline bool IsTrigger(PadAxis axis) { return axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger; }
// Radial: the direction is kept, only the length is rescaled (at most 1).
glm::vec2 StickAfterDeadZone(glm::vec2 stick);
float TriggerAfterDeadZone(float trigger);

std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);  // exact, lower case
std::string_view PadAxisName(PadAxis axis);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

}  // namespace engine
