#pragma once

#include <array>

#include "engine/render/Mesh.h"
#include "engine/scene/Math.h"

namespace engine {

// The six planes of a view volume, taken from a GL clip matrix (projection x view).
class Frustum {
 public:
  explicit Frustum(const Matrix4& clipFromWorld);
  // False only when the box lies wholly outside one plane (may keep a few boxes that are out).
  bool Intersects(const Bounds& box) const;

 private:
  std::array<Vector4, 6> planes_;
};

// Distance from a point to the nearest point of a box (0 inside).
float DistanceToBox(const Vector3& point, const Bounds& box);

}  // namespace engine
