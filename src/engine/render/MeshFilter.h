#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneBatcher;

// Holds the mesh a renderer on the same object draws (and a mesh collider may share).
class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh_(std::move(m)) {}
  ~MeshFilter() override;
  MeshFilter(const MeshFilter&) = delete;
  MeshFilter& operator=(const MeshFilter&) = delete;

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  // A new mesh object (edits to the mesh itself are seen through its version).
  void SetMesh(std::shared_ptr<Mesh> m);

 private:
  friend class SceneBatcher;
  std::shared_ptr<Mesh> mesh_;
  SceneBatcher* watcher_ = nullptr;  // told when this filter goes
  int watcherRecord_ = -1;
};

}  // namespace engine
