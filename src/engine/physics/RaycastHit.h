#pragma once

#include "engine/scene/Math.h"

namespace engine {

class Collider;
class GameObject;

// One hit of a cast: the collider and its object, the point (on the surface; for a box cast
// where the box first touches), the surface normal facing the cast, and the distance travelled
// along the cast's direction.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
};

}  // namespace engine
