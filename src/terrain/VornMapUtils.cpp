/*
 * Straight-line distance between two tile keys over x and z: (0, 0) and (3, 4) give 5.
 */
#include "terrain/VornMapUtils.h"

#include <cmath>

namespace orbwander {

double VornMapUtils::distance(TileKey d1, TileKey d2) {
  const float dx = static_cast<float>(d1.x) - static_cast<float>(d2.x);
  const float dz = static_cast<float>(d1.z) - static_cast<float>(d2.z);
  return static_cast<double>(std::sqrt(dx * dx + dz * dz));
}

}  // namespace orbwander
