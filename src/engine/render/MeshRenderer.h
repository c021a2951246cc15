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

  // Asking for the material to change it marks this renderer to be looked at before the next
  // frame is drawn: change it through this call in the frame you change it, keep no reference.
  Material& material();
  const Material& material() const { return material_; }
  void SetMaterial(const Material& m) { material() = m; }

  // An inside face: it lies within closed geometry (the inner walls of a solid), so it can be
  // seen only through something see-through in front of it, or by a camera that stands inside.
  // The renderer draws such faces only where a see-through renderer covers the screen, or
  // everywhere while the render system's interior check says the camera sees inside.
  bool interior() const { return interior_; }
  void SetInterior(bool interior);

  void OnCreate() override;

 protected:
  void OnEnabledChanged() override;

 private:
  friend class SceneBatcher;
  // Lists it among the world's renderers that no batcher tracks yet, unless one does.
  void WaitForBatcher();

  Material material_;
  bool interior_ = false;
  int unclaimedIndex_ = -1;        // in the world's unclaimed renderers
  SceneBatcher* owner_ = nullptr;  // the batcher that tracks this renderer, if any
  int record_ = -1;
};

}  // namespace engine
