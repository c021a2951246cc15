/*
 * Turns button and axis values into names and back through two tables, where an entry's position
 * is the enumerator's value.
 */
#include "engine/input/Gamepad.h"

#include <array>

namespace engine {
namespace {

// The order must match PadButton: "dpup" is at index 8, the value of DpUp. A new button needs its
// name at the same place here.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames{
    "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<std::string_view, kPadAxisCount> kAxisNames{"leftx",  "lefty",       "rightx",
                                                                 "righty", "lefttrigger", "righttrigger"};

// A linear search by exact match; an unknown name gives nullopt.
template <typename Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

// The value indexes the table directly, so it must be a real enumerator.
std::string_view PadButtonName(PadButton button) { return kButtonNames[static_cast<std::size_t>(button)]; }
std::optional<PadButton> PadButtonFromName(std::string_view name) { return FromName<PadButton>(kButtonNames, name); }
std::string_view PadAxisName(PadAxis axis) { return kAxisNames[static_cast<std::size_t>(axis)]; }
std::optional<PadAxis> PadAxisFromName(std::string_view name) { return FromName<PadAxis>(kAxisNames, name); }

}  // namespace engine
