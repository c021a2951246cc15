#pragma once

namespace orbwander {

// A texture coordinate (u, v) of the tile geometry.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const Vector2&, const Vector2&) = default;
};

}  // namespace orbwander
