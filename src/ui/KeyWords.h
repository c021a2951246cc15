#pragma once

#include <string>
#include <string_view>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace orbwander {

// The keys and pad buttons of the actions as the screens name them to the player: short
// ("PgUp", "RB"), and from the bindings in use, so a hint never names a key that was moved.
std::string KeyWord(engine::KeyCode key);
std::string_view PadWord(engine::PadButton button);
// The action's keys ("Up, W"), "no key" when it has none.
std::string KeysWord(std::string_view action);
// The action's first key, else its first pad button when `pad`, "?" when it has neither.
std::string FirstKeyWord(std::string_view action, bool pad = false);
// The action's first pad button as a hint spells it ("right shoulder"), "?" when it has none.
std::string PadHintWord(std::string_view action);
// The keys of four directions (forward, left, back, right): "Arrow keys or W A S D".
std::string DirectionKeysWord(std::string_view forward, std::string_view left, std::string_view back,
                              std::string_view right);

}  // namespace orbwander
