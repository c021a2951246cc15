#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center` (object frame); scaled by the largest scale axis.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);

 private:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
  Vector3 shapeCenter() const override { return center_; }

  float radius_ = 0.5f;
  Vector3 center_{0, 0, 0};
};

}  // namespace engine
