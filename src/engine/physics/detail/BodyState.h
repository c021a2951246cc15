#pragma once

// Physics-internal: what the physics world keeps for one Rigidbody.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

struct ColliderState;

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  std::size_t slot = 0;
  std::uint64_t syncedVersion = 0;
  bool live = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool paramsDirty = true;
  std::vector<ColliderState*> parts;  // non-trigger colliders of the object, in child order
  std::vector<ColliderState*> followers;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
};

}  // namespace engine::physics_detail
