#pragma once

#include "engine/input/KeyCode.h"

#include <optional>

namespace engine {

// The key at an SDL scancode: the key's place on the keyboard, named as on a US layout, so that
// WASD and the editing keys sit where players expect whatever their layout prints on them.
// None for keys the game has no code for (the numeric keypad among them).
std::optional<KeyCode> KeyFromSdlScancode(int scancode);

}  // namespace engine
