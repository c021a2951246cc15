/*
 * Treats a terrain edit as a transaction: it copies the heights of the block around the centre,
 * lets the caller's edit change the map, then tests the block and writes the copy back if a tile
 * fails. Just the five heights are put back, so an edit run through here must not rely on any
 * other change being undone. The result tells the caller whether the edit still stands.
 */
#include "editor/EditorLimits.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapLimits.h"
#include "terrain/VornTile.h"

namespace orbwander {

namespace {

constexpr int kBlock = 3;

struct Heights {
  bool present = false;
  float c = 0, nw = 0, ne = 0, sw = 0, se = 0;
};

// Counts the block row by row, x first: i = 0 is (x - 1, z - 1), 4 the centre itself and 5 its
// neighbour at (x + 1, z).
TileKey BlockKey(TileKey centre, int i) { return TileKey{centre.x + i % kBlock - 1, centre.z + i / kBlock - 1}; }

void SetHeights(VornTile& tile, float c, float nw, float ne, float sw, float se) {
  tile.c = c;
  tile.nw = nw;
  tile.ne = ne;
  tile.sw = sw;
  tile.se = se;
}

}  // namespace

bool EditWithinLimits(VornMap& map, TileKey centre, const std::function<void()>& edit) {
  std::array<Heights, kBlock * kBlock> before{};
  for (int i = 0; i < kBlock * kBlock; ++i) {
    if (const VornTile* tile = map.map.Find(BlockKey(centre, i))) {
      before[i] = Heights{true, tile->c, tile->nw, tile->ne, tile->sw, tile->se};
    }
  }
  edit();
  bool fits = true;
  for (int i = 0; i < kBlock * kBlock && fits; ++i) {
    // Looked up again, since the edit may have added tiles; a tile that is absent counts as
    // fitting.
    const VornTile* tile = map.map.Find(BlockKey(centre, i));
    fits = !tile || VornMapLimits::TileFits(*tile);
  }
  if (fits) return true;
  // The tiles are shared with the stored list: put the heights back in place.
  for (int i = 0; i < kBlock * kBlock; ++i) {
    VornTile* tile = map.map.Find(BlockKey(centre, i));
    if (!tile) continue;
    const Heights& h = before[i];
    if (h.present) {
      SetHeights(*tile, h.c, h.nw, h.ne, h.sw, h.se);
    } else {
      // Added by the edit, to the index only: a hole is what the map read there before.
      SetHeights(*tile, VornTile::kHoleHeight, VornTile::kHoleHeight, VornTile::kHoleHeight, VornTile::kHoleHeight,
                 VornTile::kHoleHeight);
    }
  }
  engine::Log::Info("edit of tile " + std::to_string(centre.x) + "," + std::to_string(centre.z) +
                    " refused: it would take the terrain beyond the heights a level may hold");
  return false;
}

}  // namespace orbwander
