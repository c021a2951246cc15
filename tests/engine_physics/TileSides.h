#pragma once

// Test helpers: tile-side objects as the map builds them (one object per side, a mesh collider
// on a mesh in world coordinates at the origin, see support/TileSides.h), and a marble.

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "support/TileSides.h"

namespace physicstest {

using engine::GameObject;
using engine::Vector3;

// A quad side a-b-c-d (in order around its edge), like a tile's wall: its collider alone.
using engine::test::MakeQuadSide;

// The top of tile (x, z) with corner heights (north-west, north-east, south-east, south-west),
// a fan of four triangles around the centre, like the game's tile tops.
inline GameObject* MakeTileTop(int x, int z, float nw, float ne, float se, float sw, GameObject* parent = nullptr) {
  const float fx = static_cast<float>(x);
  const float fz = static_cast<float>(z);
  auto mesh = std::make_shared<engine::Mesh>();
  const float centre = (nw + ne + se + sw) / 4;
  mesh->SetVertices({{fx, centre, fz},
                     {fx - 0.5f, nw, fz - 0.5f},
                     {fx + 0.5f, ne, fz - 0.5f},
                     {fx + 0.5f, se, fz + 0.5f},
                     {fx - 0.5f, sw, fz + 0.5f}});
  mesh->SetTriangles({0, 1, 4, 0, 4, 3, 0, 3, 2, 0, 2, 1});
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  GameObject* tile = GameObject::Create(std::to_string(x) + "," + std::to_string(z), parent);
  GameObject* side = GameObject::Create("UP", tile);
  side->AddComponent<engine::MeshCollider>(mesh);
  return side;
}

inline GameObject* MakeFlatTile(int x, int z, float height, GameObject* parent = nullptr) {
  return MakeTileTop(x, z, height, height, height, height, parent);
}

inline engine::Rigidbody* MakeMarble(const Vector3& at, float radius = 0.5f, const std::string& name = "Player") {
  GameObject* marble = GameObject::Create(name);
  marble->transform().SetPosition(at);
  marble->AddComponent<engine::SphereCollider>()->SetRadius(radius);
  return marble->AddComponent<engine::Rigidbody>();
}

}  // namespace physicstest
