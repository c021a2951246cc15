#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// A static, concave triangle mesh, collided from both sides. It shares the Mesh with drawing:
// the collision shape is rebuilt when a new mesh is set or the mesh's version changes.
class MeshCollider : public Collider {
 public:
  // A mesh with a vertex (after the scale) farther out on any axis than this, or not finite,
  // collides with nothing: beyond it the shape's bounds lose all precision or overflow.
  static constexpr float kMaxVertexMagnitude = 1e7f;

  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh);

 private:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
  const Mesh* sourceMesh() const override { return mesh_.get(); }

  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
