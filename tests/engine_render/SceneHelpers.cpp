/*
 * Builds small scenes for the render tests: UpSquare makes its mesh through Quad, and
 * AddMeshObject puts a mesh, texture and shader on a new GameObject. Objects are made with
 * GameObject::Create, so a World is set up first, as the tests do.
 */
#include "SceneHelpers.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace render_test {

std::shared_ptr<Mesh> Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({a, b, c, d});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  // Normals and bounds are derived from the vertices and triangles, so both come last.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> UpSquare(float x, float z, float y, float size) {
  const float h = size / 2;
  // Corner order decides the front: with side s, (0, 0, s) x (s, 0, s) = (0, s * s, 0), which
  // points up.
  return Quad({x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z + h}, {x + h, y, z - h});
}

GameObject* AddMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture> texture,
                          std::string_view shader, GameObject* parent) {
  GameObject* object = GameObject::Create(name, parent);
  object->AddComponent<MeshFilter>(std::move(mesh));
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->material().mainTexture = std::move(texture);
  renderer->material().SetShader(shader);
  return object;
}

GameObject* AddMainCamera(const Vector3& position, const Vector3& target) {
  GameObject* object = GameObject::Create("Camera");
  object->SetTag("MainCamera");
  object->AddComponent<Camera>();
  object->transform().SetPosition(position);
  object->transform().LookAt(target);
  return object;
}

}  // namespace render_test
