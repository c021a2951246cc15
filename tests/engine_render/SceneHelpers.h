#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

namespace render_test {

// A quad a-b-c-d drawn as (a, b, c) and (a, c, d): its front is where (b-a)x(c-a) points.
std::shared_ptr<engine::Mesh> Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                                   const engine::Vector3& d);
// A flat square of side `size` at height y, facing up, centred on (x, z).
std::shared_ptr<engine::Mesh> UpSquare(float x, float z, float y = 0, float size = 1);
// An object with a mesh filter and renderer (texture and shader on its own material).
engine::GameObject* AddMeshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Texture> texture = nullptr,
                                  std::string_view shader = "Mobile/DiffuseX", engine::GameObject* parent = nullptr);
// An active camera object tagged "MainCamera" at `position` looking at `target`.
engine::GameObject* AddMainCamera(const engine::Vector3& position, const engine::Vector3& target);

}  // namespace render_test
