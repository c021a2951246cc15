#pragma once

namespace orbwander {

// A world position of the tile geometry (x east, y up, z south).
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace orbwander
