/*
 * Turns a size and centre into a Bullet box; both setters report the change through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/BulletScene.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& center) {
  center_ = center;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
  const Vector3 half = glm::abs(size_ * scale) * 0.5f;
  // One sum catches a NaN or infinity on any axis. Only a box with all three edges zero is
  // refused, so a flat one passes.
  if (!std::isfinite(half.x + half.y + half.z) || half.x + half.y + half.z <= 0) return nullptr;
  auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
  // Bullet rounds boxes by their margin; keep thin boxes their size.
  box->setMargin(std::min({btScalar(0.04), btScalar(half.x), btScalar(half.y), btScalar(half.z)}));
  return box;
}

}  // namespace engine
