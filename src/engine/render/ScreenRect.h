#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Math.h"

namespace engine {

// A rectangle on the screen in normalised device coordinates (-1 to 1 across the view).
struct ScreenRect {
  Vector2 min{1, 1};
  Vector2 max{-1, -1};  // empty until something is added

  static ScreenRect Whole() { return {{-1, -1}, {1, 1}}; }
  bool empty() const { return min.x > max.x || min.y > max.y; }
  bool Overlaps(const ScreenRect& other) const;
  void Add(const ScreenRect& other);
};

// Where a box can appear on the screen: the rectangle round its corners' images, clipped to
// the view; the whole view when a corner lies at or behind the camera (its image would not
// bound the part that is nearer).
ScreenRect ScreenRectOf(const Bounds& box, const Matrix4& clipFromWorld);

}  // namespace engine
