#pragma once

#include <cstddef>
#include <cstdint>

namespace orbwander {

class VornMap;
class VornTile;

// What a level may hold. Heights and positions become float world coordinates for drawing,
// physics and the camera, so a value far beyond any level's (or not a number) would break
// them somewhere later; a level file outside these limits is refused when it is loaded,
// and the editor refuses an edit that would leave them, so a saved level always loads.
//
// - Heights: within +-10000. Holes (-100), deep walls (-101), the generator's terrain (a
//   few units) and every packaged level lie far inside; floats there still step by 1/1024.
// - Tile, start and target coordinates: within +-100000. World positions there still step
//   by 1/128 of a tile, so a tile's sample points (x + 0.1, x + 0.9) stay inside it.
// - Tiles in the file: at most 2048 x 2048; a level is a few thousand, and a million-tile
//   map still loads.
class VornMapLimits {
 public:
  static constexpr float kHeight = 10000.0f;
  static constexpr std::int64_t kCoordinate = 100000;
  static constexpr std::size_t kTiles = std::size_t{2048} * 2048;

  // False for NaN and infinities too.
  static constexpr bool HeightFits(float height) { return height >= -kHeight && height <= kHeight; }
  static constexpr bool CoordinateFits(std::int64_t value) { return value >= -kCoordinate && value <= kCoordinate; }
  // Its key and its five heights.
  static bool TileFits(const VornTile& tile);

  // Throws XmlReadError naming the first thing outside the limits: the start, the number
  // of tiles, a tile ("height "se" NaN of the 2nd tile (0, -3) ...") or a target. Looks at
  // the stored lists, as read from a file.
  static void Check(const VornMap& map);
};

}  // namespace orbwander
