/*
 * Forwards each cast to the PhysicsWorld of the current world, which is looked up anew on every
 * call, so nothing is cached here when the current world changes. The forms without a hit
 * parameter run the same cast and drop the result. Linecast is a raycast whose reach is the
 * segment's length.
 */
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
PhysicsWorld& Current() { return World::Current().GetSubsystem<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask) {
  RaycastHit ignored;
  return Current().Raycast(origin, direction, ignored, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
  return Current().RaycastAll(origin, direction, maxDistance, layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, std::uint32_t layerMask) {
  // The direction may stay unnormalised, but the limit must be the real length, as distances count
  // along the normalised direction. From (0, 0, 0) to (3, 0, 4) the direction is (3, 0, 4) and the
  // limit 5.
  return Current().Raycast(start, end - start, hit, glm::length(end - start), layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, std::uint32_t layerMask) {
  RaycastHit ignored;
  return Linecast(start, end, ignored, layerMask);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                            const Quaternion& orientation, float maxDistance, std::uint32_t layerMask) {
  return Current().BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask);
}

}  // namespace engine
