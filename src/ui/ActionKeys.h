#pragma once

#include <string_view>

#include "engine/input/KeyCode.h"

namespace orbwander {

// The keys of the game's named actions, looked up by the action's name so that a key binding
// can give an action another key.
struct ActionKeys {
  static constexpr std::string_view kShowFps = "show_fps";

  // The key that does `action`; KeyCode::None for an action no key does.
  static engine::KeyCode KeyFor(std::string_view action);
};

}  // namespace orbwander
