/*
 * Keeps one terrain tile's five heights consistent: an edit moves a corner and then recentres c,
 * while a read blends c with two corners picked by the position. Both expect local positions from
 * 0 to 1.
 */
#include "terrain/VornTile.h"

#include <algorithm>
#include <cmath>

namespace orbwander {

VornTile::VornTile(std::int64_t tileX, std::int64_t tileZ, float y)
    : x(tileX), z(tileZ), c(y), nw(y), ne(y), sw(y), se(y), tex_tile("notile"), tex_wall("nowall") {}

std::shared_ptr<VornTile> VornTile::Copy() const {
  auto copy = std::make_shared<VornTile>();
  copy->x = x;
  copy->z = z;
  copy->c = c;
  copy->nw = nw;
  copy->ne = ne;
  copy->sw = sw;
  copy->se = se;
  copy->tex_tile = tex_tile;
  copy->tex_wall = tex_wall;
  return copy;
}

// At (0.5, 0.5) the ties pick ne and nw, f / t is 1 and m is about 0.707, giving about 0.707 * c +
// 0.293 * nw. At corner A itself f is 0, so the result is exactly a.
float VornTile::GetY(float dX, float dZ) const {
  // Corner A and its position: ties (dZ == dX) go to ne.
  const bool aIsSw = dZ > dX;
  const double a = aIsSw ? sw : ne;
  const double aX = aIsSw ? 0.0 : 1.0;
  const double aZ = aIsSw ? 1.0 : 0.0;
  // Corner B and the reference point R opposite it: ties (1 - dX == dZ) go to nw.
  const float oneMinusX = 1.0f - dX;
  const bool bIsSe = oneMinusX < dZ;
  const double b = bIsSe ? se : nw;
  const double r = bIsSe ? 0.0 : 1.0;

  const double px = dX;
  const double pz = dZ;
  const double f = std::sqrt((px - aX) * (px - aX) + (pz - aZ) * (pz - aZ));
  const double m = std::sqrt((px - r) * (px - r) + (pz - r) * (pz - r));
  const double t = std::sqrt(0.5 * 0.5 + 0.5 * 0.5);
  const double result = (m * c + (1.0 - m) * b) * (f / t) + (1.0 - f / t) * a;
  return static_cast<float>(result);
}

void VornTile::SetY(float dX, float dZ, float y) {
  if (dX > 0.5f && dZ > 0.5f) {
    se = y;
  } else if (dX > 0.5f && dZ < 0.5f) {
    ne = y;
  } else if (dX < 0.5f && dZ > 0.5f) {
    sw = y;
  } else if (dX < 0.5f && dZ < 0.5f) {
    nw = y;
  }
  if (dX == 0.5f && dZ == 0.5f) {
    c = y;
    return;
  }
  // Runs after the corner is stored, so the new height counts. This is the midrange, not the mean:
  // corners 0, 0, 0 and 4 give 2.
  const float highest = std::max({nw, ne, sw, se});
  const float lowest = std::min({nw, ne, sw, se});
  c = (highest + lowest) * 0.5f;
}

}  // namespace orbwander
