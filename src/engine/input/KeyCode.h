#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Keyboard keys by their meaning on a US layout. Letters, digits and function keys are
// contiguous so that their names can be computed.
enum class KeyCode {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Escape,
  Space,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
};

// The name scripts and logs use: "A", "7", "F11", "Escape", "UpArrow", "LeftShift".
std::string_view KeyName(KeyCode key);

// The inverse of KeyName, ignoring letter case; none for an unknown name (and for "None").
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace engine
