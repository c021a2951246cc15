#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/RectTransform.h"

// Small operations on the tutorial's scene objects that do nothing when the object is gone:
// a scene without one of the pictograms still plays the rest of the walk-through.
namespace orbwander::tutorial_detail {

inline void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Where the object would stand at `position` with all of its rectangle on the screen: a hint
// near an edge (a button in a corner, a tile far out) is never cut off.
inline engine::Vector3 InsideScreen(const engine::GameObject& object, engine::Vector3 position) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return position;
  const auto corners = rect->GetWorldCorners();
  const engine::Vector3 at = object.transform().position();
  const engine::Vector2 below(corners[0].x - at.x, corners[0].y - at.y);
  const engine::Vector2 above(corners[2].x - at.x, corners[2].y - at.y);
  const engine::Vector2 screen(static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height()));
  for (int axis = 0; axis < 2; ++axis) {
    // Larger than the screen: its low edge stays on it.
    if (position[axis] + above[axis] > screen[axis]) position[axis] = screen[axis] - above[axis];
    if (position[axis] + below[axis] < 0) position[axis] = -below[axis];
  }
  return position;
}

inline void Place(const engine::Ref<engine::GameObject>& object, const engine::Vector3& position) {
  if (engine::GameObject* o = object.get()) o->transform().SetPosition(InsideScreen(*o, position));
}

inline engine::Vector3 PositionOf(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o ? o->transform().position() : engine::Vector3(0);
}

inline engine::Ref<engine::GameObject> Named(std::string_view name) { return engine::GameObject::Find(name); }

}  // namespace orbwander::tutorial_detail
