#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) around `center`, in the object's frame and scale.
class BoxCollider : public Collider {
 public:
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size);
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);

 private:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
  Vector3 shapeCenter() const override { return center_; }

  Vector3 size_{1, 1, 1};
  Vector3 center_{0, 0, 0};
};

}  // namespace engine
