#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Holds the mesh a renderer on the same object draws (and a mesh collider may share).
class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}

  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
