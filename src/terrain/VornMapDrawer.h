#pragma once

#include <string_view>

#include "terrain/TileKey.h"

namespace orbwander {

// What the redraw asks of whoever turns tile sides into drawn objects.
class VornMapDrawer {
 public:
  virtual ~VornMapDrawer() = default;

  // Creates side `side` of tile p, or rebuilds it when it exists, from the map's
  // GetVertices(p.x, p.z, side, test), GetTriangles and GetUV(p, side).
  virtual void CreateOrUpdateSide(TileKey p, std::string_view side, bool test) = 0;
  // Removes side `side` of tile p; nothing happens when there is none.
  virtual void DestroyWall(TileKey p, std::string_view side) = 0;
  // Removes every drawn side of tile p.
  virtual void DestroyTile(TileKey p) = 0;
};

}  // namespace orbwander
