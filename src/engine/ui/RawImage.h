#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

class Texture;

// A whole texture (a video frame, a picture made at run time) over the element's rectangle;
// without a texture, a plain colour.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  // The part of the texture shown: x, y is the top-left texture coordinate (v = 0 at the top row).
  Rect uvRect{0, 0, 1, 1};

  void Populate(OverlayDrawList& list) const override;
};

}  // namespace engine
