/*
 * Answers input queries by action name from one constant table of keys and pad buttons. Each query
 * finds the action's row first, then either returns its lists or tests their entries against the
 * engine's input state. An action without a row is no error: it yields no key, an empty span or
 * false.
 */
#include "ui/ActionKeys.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"

namespace orbwander {
namespace {

using engine::KeyCode;
using engine::PadButton;

struct Binding {
  std::string_view action;
  std::vector<KeyCode> keys;
  std::vector<PadButton> pads;
};

// The rolling actions drive the engine's "Horizontal"/"Vertical" axes, which also follow the
// left stick and the d-pad; their pad lists stay empty here.
const std::vector<Binding>& Defaults() {
  // Built on the first call and never changed afterwards, so pointers and spans into it stay valid
  // until program exit. Key order matters, as KeyFor reports the first one.
  static const std::vector<Binding> defaults{
      {"roll_forward", {KeyCode::UpArrow, KeyCode::W}, {}},
      {"roll_back", {KeyCode::DownArrow, KeyCode::S}, {}},
      {"roll_left", {KeyCode::LeftArrow, KeyCode::A}, {}},
      {"roll_right", {KeyCode::RightArrow, KeyCode::D}, {}},
      {"camera_left", {KeyCode::Q}, {}},
      {"camera_right", {KeyCode::E}, {}},
      {"zoom_in", {KeyCode::PageUp}, {}},
      {"zoom_out", {KeyCode::PageDown}, {}},
      {"pause", {KeyCode::P}, {PadButton::Start}},
      {"raise", {KeyCode::U}, {PadButton::X}},
      {"lower", {KeyCode::D}, {PadButton::Y}},
      {"smooth", {KeyCode::L}, {PadButton::RightShoulder}},
      {"restart", {KeyCode::R}, {PadButton::Back}},
      {"screenshot", {KeyCode::F12}, {}},
      {"fullscreen", {KeyCode::F11}, {}},
      {ActionKeys::kShowFps, {KeyCode::F3}, {}},
      {"confirm", {KeyCode::Return}, {PadButton::A}},
      {"back", {KeyCode::Escape}, {PadButton::B}},
      {"menu_left", {KeyCode::LeftArrow}, {PadButton::DpLeft}},
      {"menu_right", {KeyCode::RightArrow}, {PadButton::DpRight}},
  };
  return defaults;
}

// Exact, case-sensitive match; null when no row has the name, which callers must check.
const Binding* Find(std::string_view action) {
  const auto& all = Defaults();
  const auto found = std::find_if(all.begin(), all.end(), [&](const Binding& b) { return b.action == action; });
  return found == all.end() ? nullptr : &*found;
}

// One matching key or button is enough, and pads are tested only if no key matched. An empty list
// matches nothing, so roll actions answer to keys alone here.
template <typename KeyTest, typename PadTest>
bool Any(std::string_view action, KeyTest keyTest, PadTest padTest) {
  const Binding* binding = Find(action);
  if (!binding) return false;
  return std::any_of(binding->keys.begin(), binding->keys.end(), keyTest) ||
         std::any_of(binding->pads.begin(), binding->pads.end(), padTest);
}

}  // namespace

// For roll_forward this gives UpArrow, not W.
engine::KeyCode ActionKeys::KeyFor(std::string_view action) {
  const Binding* binding = Find(action);
  return binding && !binding->keys.empty() ? binding->keys.front() : KeyCode::None;
}

// The span views the table's own list, so nothing is copied and the caller must not free it.
std::span<const engine::KeyCode> ActionKeys::KeysFor(std::string_view action) {
  const Binding* binding = Find(action);
  return binding ? std::span<const KeyCode>(binding->keys) : std::span<const KeyCode>();
}

std::span<const engine::PadButton> ActionKeys::PadButtonsFor(std::string_view action) {
  const Binding* binding = Find(action);
  return binding ? std::span<const PadButton>(binding->pads) : std::span<const PadButton>();
}

// Held, Pressed and Released differ only in the engine tests they hand to Any.
bool ActionKeys::Held(std::string_view action) {
  return Any(action, engine::Input::GetKey, engine::Input::GetPadButton);
}
bool ActionKeys::Pressed(std::string_view action) {
  return Any(action, engine::Input::GetKeyDown, engine::Input::GetPadButtonDown);
}
bool ActionKeys::Released(std::string_view action) {
  return Any(action, engine::Input::GetKeyUp, engine::Input::GetPadButtonUp);
}

}  // namespace orbwander
