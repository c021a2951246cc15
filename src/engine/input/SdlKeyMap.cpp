/*
 * Translates SDL's physical key positions into the engine's KeyCode. Letters, the digits 1 to 9
 * and F1 to F12 are runs handled by arithmetic; other supported keys come from a table.
 */
#include "engine/input/SdlKeyMap.h"

#include <utility>

#include <SDL_scancode.h>

namespace engine {
namespace {

// Works only while KeyCode keeps A to Z, Digit1 to Digit9 and F1 to F12 each in unbroken order.
KeyCode Offset(KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); }

// Keys outside the runs. One missing here, such as a keypad key, has no KeyCode.
constexpr std::pair<SDL_Scancode, KeyCode> kOtherKeys[] = {
    {SDL_SCANCODE_0, KeyCode::Digit0},  // SDL puts 0 after 9, as on the keyboard
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_DELETE, KeyCode::Delete},
    {SDL_SCANCODE_INSERT, KeyCode::Insert},
    {SDL_SCANCODE_HOME, KeyCode::Home},
    {SDL_SCANCODE_END, KeyCode::End},
    {SDL_SCANCODE_PAGEUP, KeyCode::PageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyCode::PageDown},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
    {SDL_SCANCODE_MINUS, KeyCode::Minus},
    {SDL_SCANCODE_EQUALS, KeyCode::Equals},
    {SDL_SCANCODE_COMMA, KeyCode::Comma},
    {SDL_SCANCODE_PERIOD, KeyCode::Period},
    {SDL_SCANCODE_SLASH, KeyCode::Slash},
};

}  // namespace

std::optional<KeyCode> KeyFromSdlScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Offset(KeyCode::A, scancode - SDL_SCANCODE_A);
  // SDL_SCANCODE_3 lies 2 past SDL_SCANCODE_1, which gives Digit1 + 2 = Digit3.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return Offset(KeyCode::Digit1, scancode - SDL_SCANCODE_1);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return Offset(KeyCode::F1, scancode - SDL_SCANCODE_F1);
  }
  for (const auto& [code, key] : kOtherKeys) {
    if (code == scancode) return key;
  }
  // Callers must expect this for unsupported keys; SdlInputBackend::OnKey then stops after its
  // tilt bookkeeping.
  return std::nullopt;
}

}  // namespace engine
