#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Math.h"

namespace engine {

class World;
namespace physics_detail {
class BulletScene;
}

// The rigid-body simulation of one world (world.GetSubsystem<PhysicsWorld>()). Each fixed step
// it takes in what changed since the last one (created, moved, disabled and destroyed colliders
// and bodies), simulates in substeps, writes the bodies' poses back, then tells the components
// of both objects about contacts and trigger overlaps that began, once per entry.
class PhysicsWorld : public Subsystem {
 public:
  // Substeps inside each fixed step: small enough that a rolling marble stays on the surface.
  static constexpr float kSubstepSeconds = 1.0f / 200;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(World& world, float step) override;
  // A frame in which game time stands still (time scale 0) brings no step: the forces added in
  // it are dropped there, so a pause does not store pushes up for the first step after it.
  void LateFrame(World& world) override;

  Vector3 gravity() const;
  void SetGravity(const Vector3& gravity);

  // Casts against what is in the world now: created, destroyed, moved, activated or deactivated
  // colliders are taken in first. A collider's `enabled` flag flipped, or its mesh edited in place,
  // after a cast in the same frame counts from the next step or the next frame's first cast.
  // Directions need not be unit length; distances are along the normalised direction.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t layerMask);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     std::uint32_t layerMask);
  std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                     const Quaternion& orientation, float maxDistance, std::uint32_t layerMask);

  physics_detail::BulletScene& scene() { return *scene_; }

 private:
  World& world_;
  std::unique_ptr<physics_detail::BulletScene> scene_;
};

}  // namespace engine
