#pragma once

#include "terrain/TileKey.h"

namespace orbwander {

class VornMapUtils {
 public:
  // Euclidean distance between two tile keys, computed in float and returned as double.
  static double distance(TileKey d1, TileKey d2);
};

}  // namespace orbwander
