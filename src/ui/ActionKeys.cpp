#include "ui/ActionKeys.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "ui/KeyBindings.h"

namespace orbwander {
namespace {

using engine::KeyCode;
using engine::PadButton;

const ActionBinding* Find(std::string_view action) { return ActionKeys::Bindings().Find(action); }

template <typename KeyTest, typename PadTest>
bool Any(std::string_view action, KeyTest keyTest, PadTest padTest) {
  const KeyBindings& bindings = ActionKeys::Bindings();
  const ActionBinding* binding = bindings.Find(action);
  if (!binding || bindings.Suspended()) return false;
  return std::any_of(binding->keys.begin(), binding->keys.end(), keyTest) ||
         std::any_of(binding->pads.begin(), binding->pads.end(), padTest);
}

}  // namespace

const KeyBindings& ActionKeys::Bindings() {
  if (const engine::World* world = engine::World::CurrentOrNull()) {
    if (const KeyBindings* own = world->FindSubsystem<KeyBindings>()) return *own;
  }
  static const KeyBindings defaults;
  return defaults;
}

engine::KeyCode ActionKeys::KeyFor(std::string_view action) {
  const ActionBinding* binding = Find(action);
  return binding && !binding->keys.empty() ? binding->keys.front() : KeyCode::None;
}

std::span<const engine::KeyCode> ActionKeys::KeysFor(std::string_view action) {
  const ActionBinding* binding = Find(action);
  return binding ? std::span<const KeyCode>(binding->keys) : std::span<const KeyCode>();
}

std::span<const engine::PadButton> ActionKeys::PadButtonsFor(std::string_view action) {
  const ActionBinding* binding = Find(action);
  return binding ? std::span<const PadButton>(binding->pads) : std::span<const PadButton>();
}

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
