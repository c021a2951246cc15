#pragma once

// Small maps for the terrain tests.

#include <memory>

#include "terrain/VornMap.h"

namespace orbwander::test {

inline std::shared_ptr<VornTile> PutFlat(VornMap& map, std::int64_t x, std::int64_t z, float height) {
  auto tile = std::make_shared<VornTile>(x, z, height);
  map.map.Set(TileKey{x, z}, tile);
  return tile;
}

// A w by d grid from (x0, z0), every tile flat at height.
inline void PutGrid(VornMap& map, std::int64_t x0, std::int64_t z0, int w, int d, float height) {
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < d; ++j) PutFlat(map, x0 + i, z0 + j, height);
  }
}

}  // namespace orbwander::test
