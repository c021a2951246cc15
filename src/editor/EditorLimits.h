#pragma once

#include <functional>

#include "terrain/TileKey.h"

namespace orbwander {

class VornMap;

// Runs an edit of the tile at `centre` (which changes at most the 3 by 3 block around it) and
// undoes it when it left a tile of that block outside what a level may hold (VornMapLimits):
// a level the game saves must load again. False (logged) when the edit was undone.
bool EditWithinLimits(VornMap& map, TileKey centre, const std::function<void()>& edit);

}  // namespace orbwander
