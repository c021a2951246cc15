/*
 * Builds four-cornered meshes and wraps them in side objects for physics tests, with drawing
 * components on request.
 */
#include "support/TileSides.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine::test {

std::shared_ptr<Mesh> QuadMesh(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({a, b, c, d});
  // Both triangles share the a-c diagonal and run the same way round, so a flat quad faces one
  // way.
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

GameObject* MakeQuadSide(const std::string& name, const Vector3& a, const Vector3& b, const Vector3& c,
                         const Vector3& d, GameObject* parent, SideLook look) {
  // The collider and the filter share this mesh, so the drawn and the solid shape match.
  auto mesh = QuadMesh(a, b, c, d);
  GameObject* side = GameObject::Create(name, parent);
  if (look == SideLook::Drawn) {
    side->AddComponent<MeshFilter>(mesh);
    side->AddComponent<MeshRenderer>();
  }
  side->AddComponent<MeshCollider>(mesh);
  return side;
}

}  // namespace engine::test
