#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class OverlayDrawList;
class RectTransform;

// A colour from bytes (255 = 1), as scenes often give them.
inline Vector4 ColorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return Vector4(r, g, b, a) / 255.0f;
}

// A visible user-interface element: drawn by its canvas and hit by the pointer inside its
// rectangle while enabled and active (whatever its colour's alpha; raycastTarget = false lets
// the pointer through).
class Graphic : public Component {
 public:
  Vector4 color{1, 1, 1, 1};
  bool raycastTarget = true;

  RectTransform& rectTransform() const;

  // Adds this element's quads (screen pixels) to the list.
  virtual void Populate(OverlayDrawList& list) const = 0;
};

}  // namespace engine
