/*
 * Turns a Mesh into a static Bullet triangle shape. BuildShape turns away a mesh without a full
 * triangle, then Make checks the scaled vertices, copies the unscaled ones and gives Bullet the
 * scale separately. A null result means there is nothing to collide with; a warning is logged just
 * when Make refused the vertices.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/detail/BulletScene.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A triangle mesh shape that owns a copy of its triangles: the Mesh may change or go away
// while Bullet still uses the shape.
class OwnedTriangleMesh : public btBvhTriangleMeshShape {
 public:
  // The array keeps raw pointers into both vectors, so neither may be resized once it is filled.
  struct Data {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
  };

  static std::unique_ptr<btCollisionShape> Make(const Mesh& mesh, const Vector3& scale) {
    auto data = std::make_unique<Data>();
    data->vertices.reserve(mesh.vertices().size() * 3);
    for (const Vector3& v : mesh.vertices()) {
      // Each axis on its own: one huge finite value does not show in a sum, and NaN fails
      // every comparison.
      for (int axis = 0; axis < 3; ++axis) {
        // The limit applies after scaling: a coordinate of 2e6 passes at scale 1, but at scale 10
        // it becomes 2e7 and the whole mesh is refused.
        const float scaled = v[axis] * scale[axis];
        if (!(std::fabs(scaled) <= MeshCollider::kMaxVertexMagnitude)) return nullptr;
      }
      data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
    }
    data->indices.assign(mesh.triangles().begin(), mesh.triangles().end());
    btIndexedMesh part;
    // Integer division drops an incomplete last triangle: 7 indices make 2 triangles.
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices().size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(part, PHY_INTEGER);
    // Has to come before the shape is constructed, because the constructor builds its tree and
    // bounds from the scaled triangles.
    data->array.setScaling(physics_detail::ToBt(scale));
    return std::unique_ptr<btCollisionShape>(new OwnedTriangleMesh(std::move(data)));
  }

 private:
  // The base is initialised first and takes the array's address while `data` still owns it. The
  // move then hands over ownership without moving the Data itself, so that address stays valid.
  explicit OwnedTriangleMesh(std::unique_ptr<Data> data)
      : btBvhTriangleMeshShape(&data->array, true, true), data_(std::move(data)) {}

  std::unique_ptr<Data> data_;
};

}  // namespace

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
  if (!mesh_ || mesh_->triangles().size() < 3 || mesh_->vertices().empty()) return nullptr;
  auto shape = OwnedTriangleMesh::Make(*mesh_, scale);
  if (!shape) {
    Log::Warning("mesh collider on '" + gameObject().name() +
                 "': the mesh has non-finite vertices or vertices beyond a sane magnitude; it collides with nothing");
  }
  return shape;
}

}  // namespace engine
