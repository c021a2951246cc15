/*
 * Turns actions and their bound keys or pad buttons into short text for the player. The functions
 * that take an action ask ActionKeys for its bindings on each call and keep nothing in between.
 * KeyWord and PadWord then spell the single key or button, and the other functions build their
 * text on these two.
 */
#include "ui/KeyWords.h"

#include <algorithm>
#include <array>

#include "ui/ActionKeys.h"

namespace orbwander {

using engine::KeyCode;
using engine::PadButton;

std::string KeyWord(KeyCode key) {
  switch (key) {
    case KeyCode::UpArrow: return "Up";
    case KeyCode::DownArrow: return "Down";
    case KeyCode::LeftArrow: return "Left";
    case KeyCode::RightArrow: return "Right";
    case KeyCode::PageUp: return "PgUp";
    case KeyCode::PageDown: return "PgDn";
    case KeyCode::Escape: return "Esc";
    case KeyCode::Backspace: return "Bksp";
    default: return std::string(engine::KeyName(key));
  }
}

std::string_view PadWord(PadButton button) {
  switch (button) {
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::Back: return "Back";
    case PadButton::Start: return "Start";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::DpUp: return "D-pad up";
    case PadButton::DpDown: return "D-pad down";
    case PadButton::DpLeft: return "D-pad left";
    case PadButton::DpRight: return "D-pad right";
  }
  // Reached for a value that none of the cases name. The views returned are of string literals, so
  // they never dangle.
  return "?";
}

std::string KeysWord(std::string_view action) {
  std::string words;
  for (const KeyCode key : ActionKeys::KeysFor(action)) {
    if (!words.empty()) words += ", ";
    words += KeyWord(key);
  }
  return words.empty() ? "no key" : words;
}

std::string FirstKeyWord(std::string_view action, bool pad) {
  // With `pad` set, a bound pad button wins over the key; an action without one falls through to
  // its key.
  if (pad) {
    const auto buttons = ActionKeys::PadButtonsFor(action);
    if (!buttons.empty()) return std::string(PadWord(buttons.front()));
  }
  const KeyCode key = ActionKeys::KeyFor(action);
  return key == KeyCode::None ? "?" : KeyWord(key);
}

std::string PadHintWord(std::string_view action) {
  const auto buttons = ActionKeys::PadButtonsFor(action);
  if (buttons.empty()) return "?";
  switch (buttons.front()) {
    case PadButton::LeftShoulder: return "left shoulder";
    case PadButton::RightShoulder: return "right shoulder";
    default: return std::string(PadWord(buttons.front()));
  }
}

std::string DirectionKeysWord(std::string_view forward, std::string_view left, std::string_view back,
                              std::string_view right) {
  const std::array<std::string_view, 4> actions{forward, left, back, right};
  std::size_t sets = 0;
  // The longest list sets the number of rounds, so a direction with fewer keys cuts off none of
  // the others.
  for (std::string_view action : actions) sets = std::max(sets, ActionKeys::KeysFor(action).size());
  std::string words;
  for (std::size_t i = 0; i < sets; ++i) {
    std::array<KeyCode, 4> keys{};
    for (std::size_t a = 0; a < actions.size(); ++a) {
      const auto list = ActionKeys::KeysFor(actions[a]);
      keys[a] = i < list.size() ? list[i] : KeyCode::None;
    }
    std::string set;
    // Round i joins the i-th key of each direction. With Up, W / Left, A / Down, S / Right, D the
    // first round matches here and the second gives "W A S D". One arrow moved elsewhere breaks
    // the match, and the keys are then listed singly.
    if (keys == std::array<KeyCode, 4>{KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::DownArrow, KeyCode::RightArrow}) {
      set = "Arrow keys";
    } else {
      for (const KeyCode key : keys) {
        if (key == KeyCode::None) continue;
        if (!set.empty()) set += " ";
        set += KeyWord(key);
      }
    }
    if (set.empty()) continue;
    if (!words.empty()) words += " or ";
    words += set;
  }
  return words.empty() ? "?" : words;
}

}  // namespace orbwander
