#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Math.h"

namespace engine {

// Casts against the current world's physics. Every cast hits trigger volumes too, unless their
// layer is left out of the mask; the default mask skips layer 2 ("Ignore Raycast").
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest hit along the ray, within maxDistance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
  // Every collider the ray passes within maxDistance, nearest first, one hit each.
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
  // The first hit on the segment from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
  static bool Linecast(const Vector3& start, const Vector3& end,
                       std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
  // Every collider that a box (half extents, orientation) touches while its centre moves from
  // `center` along `direction` for maxDistance, nearest first, one hit each.
  static std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                            const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = Layers::kDefaultRaycastLayers);
};

}  // namespace engine
