#pragma once

#include <span>
#include <string_view>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace orbwander {

// The keys and gamepad buttons of the game's named actions ("pause", "raise", "confirm"),
// looked up by the action's name so that a key binding can give an action other keys.
struct ActionKeys {
  static constexpr std::string_view kShowFps = "show_fps";

  // The first key that does `action`; KeyCode::None for an action no key does.
  static engine::KeyCode KeyFor(std::string_view action);
  static std::span<const engine::KeyCode> KeysFor(std::string_view action);
  static std::span<const engine::PadButton> PadButtonsFor(std::string_view action);

  // Whether one of the action's keys or pad buttons is held / went down / went up this frame.
  static bool Held(std::string_view action);
  static bool Pressed(std::string_view action);
  static bool Released(std::string_view action);
};

}  // namespace orbwander
