#pragma once

#include "engine/scene/Math.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Edges included: a point on the border of two touching buttons belongs to both.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

  static Rect MinMax(const Vector2& lo, const Vector2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

}  // namespace engine
