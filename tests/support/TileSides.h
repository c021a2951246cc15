#pragma once

// Tile sides as the map builds them: one object per side holding a mesh in world
// coordinates, its object at the origin.

#include <memory>
#include <string>

#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace engine::test {

// A quad a-b-c-d (in order around its edge) as the triangles (a, b, c) and (a, c, d).
std::shared_ptr<Mesh> QuadMesh(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);

// What a side object holds besides its mesh collider.
enum class SideLook {
  Unseen,  // the collider alone, for the physics
  Drawn,   // a mesh filter and renderer too, as the terrain's sides have
};

// A side object a-b-c-d named `name` under `parent` (none: at the root).
GameObject* MakeQuadSide(const std::string& name, const Vector3& a, const Vector3& b, const Vector3& c,
                         const Vector3& d, GameObject* parent = nullptr, SideLook look = SideLook::Unseen);

}  // namespace engine::test
