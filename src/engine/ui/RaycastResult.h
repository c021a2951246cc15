#pragma once

#include "engine/scene/Math.h"

namespace engine {

class EventSystem;
class GameObject;
class Graphic;
class GraphicRaycaster;

// Where the pointer is, for a user-interface ray test: screen pixels, origin bottom left.
struct PointerEventData {
  explicit PointerEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  EventSystem* eventSystem;
  Vector2 position{0, 0};
  int pointerId = -1;  // -1 the mouse, else a finger id
};

// One element under the pointer. Valid until objects are destroyed: use it at once.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  GraphicRaycaster* module = nullptr;
  int depth = 0;  // position in the drawing order of the whole interface; higher is on top
  Vector2 screenPosition{0, 0};
};

}  // namespace engine
