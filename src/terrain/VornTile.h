#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orbwander {

// One square of terrain: a centre and four corner heights, its textures and the redraw's
// working flags. Local positions (dX, dZ) run from 0 at the west/north edge to 1 at the
// east/south edge.
class VornTile {
 public:
  static constexpr float kHoleHeight = -100.0f;

  // All zero and none, except border, which is true. The map reader starts from this.
  VornTile() = default;
  // A flat tile at height y with the placeholder textures "notile" and "nowall".
  VornTile(std::int64_t x, std::int64_t z, float y);

  // A fresh tile with this one's key, heights and textures; target, tutorial and the
  // redraw flags are not carried over.
  std::shared_ptr<VornTile> Copy() const;

  // The height read at a local position: a blend of the centre and two corners (not the
  // drawn surface), computed in double and rounded to float.
  float GetY(float dX, float dZ) const;
  // Sets the corner nearest to the position (none on the two half-lines), or the centre
  // at exactly (0.5, 0.5); otherwise refits the centre to the middle of the corners' range.
  void SetY(float dX, float dZ, float y);

  std::int64_t x = 0;
  std::int64_t z = 0;
  float c = 0.0f;
  float nw = 0.0f;
  float ne = 0.0f;
  float sw = 0.0f;
  float se = 0.0f;
  std::optional<std::string> tex_tile;
  std::optional<std::string> tex_wall;
  std::optional<std::string> target;
  std::optional<std::string> tutorial;
  bool draw = false;
  bool garbage = false;
  bool border = true;
};

}  // namespace orbwander
