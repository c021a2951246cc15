/*
 * Builds a Bullet sphere from the radius and the world scale, and marks the shape dirty when
 * radius or centre changes.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/BulletScene.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  // Signs are dropped, so radius 0.5 at scale (1, -3, 2) gives 1.5.
  const float radius = std::fabs(radius_) * largest;
  // The negated comparison also catches NaN.
  if (!(radius > 0) || !std::isfinite(radius)) return nullptr;
  return std::make_unique<btSphereShape>(radius);
}

}  // namespace engine
