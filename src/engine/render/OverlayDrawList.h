#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

class Texture;

// One rectangle of the user interface, in screen pixels with the origin at the bottom left.
struct OverlayQuad {
  Vector2 min{0, 0};
  Vector2 max{0, 0};
  Vector2 uvMin{0, 0};  // texture coordinates, v = 0 at the picture's top row
  Vector2 uvMax{1, 1};
  std::shared_ptr<Texture> texture;  // none draws the plain colour
  Vector4 color{1, 1, 1, 1};
};

// What the user interface draws over the 3D frame, in order (later quads on top). The UI
// fills it every frame; the renderer draws and clears it.
class OverlayDrawList {
 public:
  void Add(const OverlayQuad& quad) { quads_.push_back(quad); }
  void Clear() { quads_.clear(); }
  // Scales the opacity of the quads from `first` on (those one element just added).
  void FadeFrom(std::size_t first, float alpha) {
    for (std::size_t i = first; i < quads_.size(); ++i) quads_[i].color.a *= alpha;
  }
  const std::vector<OverlayQuad>& quads() const { return quads_; }

 private:
  std::vector<OverlayQuad> quads_;
};

}  // namespace engine
