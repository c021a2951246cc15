#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

// Small operations on the tutorial's scene objects that do nothing when the object is gone:
// a scene without one of the pictograms still plays the rest of the walk-through.
namespace orbwander::tutorial_detail {

inline void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

inline void Place(const engine::Ref<engine::GameObject>& object, const engine::Vector3& position) {
  if (engine::GameObject* o = object.get()) o->transform().SetPosition(position);
}

inline engine::Vector3 PositionOf(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o ? o->transform().position() : engine::Vector3(0);
}

inline engine::Ref<engine::GameObject> Named(std::string_view name) { return engine::GameObject::Find(name); }

}  // namespace orbwander::tutorial_detail
