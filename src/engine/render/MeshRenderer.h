#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneBatcher;

// Draws the mesh of the object's MeshFilter with this renderer's own material. A new renderer
// starts from a fresh default material.
class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  ~MeshRenderer() override;
  MeshRenderer(const MeshRenderer&) = delete;
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(const Material& m) { material_ = m; }

  void OnCreate() override;

 private:
  friend class SceneBatcher;
  // Created renderers that no batcher tracks yet (main thread only).
  static std::vector<MeshRenderer*>& Unclaimed();

  Material material_;
  int unclaimedIndex_ = -1;
  SceneBatcher* owner_ = nullptr;  // the batcher that tracks this renderer, if any
  int record_ = -1;
};

}  // namespace engine
