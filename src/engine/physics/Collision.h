#pragma once

#include "engine/scene/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a component hears when a contact with another object begins. Seen from the receiver:
// the other object, its collider and body, where they touch, the normal pointing from the
// other object towards the receiver, and the receiver's velocity minus the other's.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 1, 0};
  Vector3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
