#pragma once

#include <cstdint>

namespace orbwander {

// Compass directions of a tile's neighbours. Not in clockwise order: WEST comes before SOUTH.
enum class Direction : std::int32_t {
  CENTER = 0,
  NORTH = 1,
  EAST = 2,
  WEST = 3,
  SOUTH = 4,
  SOUTHEAST = 5,
  NORTHWEST = 6,
  SOUTHWEST = 7,
  NORTHEAST = 8,
};

}  // namespace orbwander
