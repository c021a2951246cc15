#pragma once

// Physics-internal: what the physics world keeps for one collider.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "engine/physics/detail/QueryGrid.h"
#include "engine/scene/Math.h"

namespace engine {
class Collider;
class Mesh;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

struct BodyState;

// A Bullet object's user index says what its user pointer is.
enum OwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct ColliderState {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  std::size_t slot = 0;             // index in BulletScene::colliders_
  std::uint64_t syncedVersion = 0;  // transform version the Bullet pose was taken from
  bool enabledSeen = false;         // collider->enabled at the last look
  bool live = false;                // active and enabled, as last evaluated
  bool shapeDirty = true;
  bool queued = false;  // in BulletScene::dirty_
  Vector3 builtScale{1, 1, 1};
  const Mesh* mesh = nullptr;  // a mesh shared with drawing: rebuilt when its version moves
  std::uint64_t meshVersion = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own Bullet object when not part of a body's shape
  bool objectInWorld = false;
  BodyState* body = nullptr;     // body whose shape holds this collider
  BodyState* follows = nullptr;  // body this trigger moves with
  QueryGrid::Cells cells;        // where casts find it, when gridded
  bool inGrid = false;
  bool loose = false;       // in BulletScene::loose_ instead
  std::uint32_t stamp = 0;  // last cast that tested it
};

}  // namespace engine::physics_detail
