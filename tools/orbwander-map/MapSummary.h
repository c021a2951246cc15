#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "terrain/VornMap.h"

namespace orbwander::tool {

// What a level maker wants to know about a map at a glance.
struct MapSummary {
  std::size_t storedTiles = 0;  // entries of the file's tile list
  std::size_t tiles = 0;        // distinct keys
  std::size_t holes = 0;        // tiles at or below -2 (never drawn)
  std::int64_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  std::map<std::string, std::size_t> targetsByType;
  std::int64_t startx = 0, startz = 0;
  bool startInMap = false;
  float startHeight = 0.0f;  // the reading at the start tile's centre

  static MapSummary Of(const VornMap& map);
  std::string Text() const;
};

}  // namespace orbwander::tool
