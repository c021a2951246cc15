#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// A game controller's buttons and axes, named as SDL's game controller database names them,
// so a script, a bindings file and a log line all say "dpup" or "righttrigger".
enum class PadButton {
  A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpUp, DpDown, DpLeft, DpRight,
};
inline constexpr std::size_t kPadButtonCount = 12;

// Sticks from -1 to 1 with y positive downwards, as the controller reports it; triggers
// from 0 (released) to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t kPadAxisCount = 6;

std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonFromName(std::string_view name);  // exact, lower case
std::string_view PadAxisName(PadAxis axis);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

}  // namespace engine
