#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
class BulletScene;
}  // namespace physics_detail

// The shape of an object for physics and casts. On an object with a Rigidbody it is part of
// that body (a trigger follows the body); otherwise it is static, and code may still move it.
// A disabled collider, or one on an inactive object, is out of the physics world.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  void OnCreate() override;

  // A trigger has no contact response; it reports entries instead.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The body this collider is part of, or none.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider as the physics world has it (synced at the last step or
  // query); zero-sized at the object's position while the collider is not in the world.
  Bounds bounds() const;

 protected:
  // Subclasses call this whenever their shape's parameters change.
  void ShapeChanged();

 private:
  friend class physics_detail::BulletScene;
  // The shape for the given world scale, or none when there is nothing to collide with.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
  // The shape's centre in the object's own frame.
  virtual Vector3 shapeCenter() const { return Vector3(0); }
  // A mesh the shape was built from, which may be edited in place (its version is watched).
  virtual const Mesh* sourceMesh() const { return nullptr; }

  bool isTrigger_ = false;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace engine
