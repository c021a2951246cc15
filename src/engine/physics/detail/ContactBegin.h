#pragma once

// Physics-internal: a contact found in a step, to be told to the components afterwards.

#include "engine/core/Object.h"
#include "engine/scene/Math.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

// One contact or overlap that began in the last step.
struct ContactBegin {
  Ref<Collider> a;
  Ref<Collider> b;
  Vector3 point{0, 0, 0};
  Vector3 normalTowardsA{0, 1, 0};
  Vector3 velocityA{0, 0, 0};
  Vector3 velocityB{0, 0, 0};
};

}  // namespace engine::physics_detail
