// Incremental redraw: which tiles to draw or remove around a point, and which sides a tile
// has, told to the drawer one tile per step.
#include <cmath>
#include <map>
#include <stdexcept>

#include "terrain/TileSides.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapDrawer.h"
#include "terrain/VornMapUtils.h"

namespace orbwander {

namespace {

// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value) {
  // Rounding down keeps the fraction from 0 up to 1 for negative values too: -2.5 gives -3 and
  // 0.5.
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction > 0.5) return down + 1.0;
  if (fraction < 0.5) return down;
  // Exactly halfway: 2.5 stays at 2, 3.5 goes to 4, and -2.5 goes from the odd -3 up to -2.
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::int64_t RoundToKey(float value) {
  // The bound lies just under the largest 64-bit integer, about 9.22e18, as converting a larger
  // float would be undefined.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18f) {
    throw std::invalid_argument("SyncKeys: the position is not a finite tile coordinate");
  }
  return static_cast<std::int64_t>(RoundHalfEven(value));
}

struct Heights {
  float nw, ne, sw, se;
};

// A missing neighbour counts as a hole, so a tile of ordinary height at the map's rim gets walls
// on its open edges.
Heights HeightsAt(const TileDictionary& map, TileKey key) {
  if (const VornTile* tile = map.Find(key)) return {tile->nw, tile->ne, tile->sw, tile->se};
  constexpr float hole = VornTile::kHoleHeight;
  return {hole, hole, hole, hole};
}

// One edge: the tile's two corners (t1, t2) against the neighbour's at the same places
// (n1, n2). The outer wall's test is true where the tile stands higher, false where lower;
// both groups run when one corner is higher and the other lower.
void DrawEdge(VornMapDrawer& drawer, TileKey p, float t1, float n1, float t2, float n2, std::string_view outer,
              std::string_view inner, bool outerFirst) {
  // With t1 = 3 against 1 and t2 = 0 against 2 both flags are true, so the outer side is sent
  // twice, with false last. Equal corners set neither flag and lead to the removal of both walls
  // below.
  const bool higher = t1 > n1 || t2 > n2;
  const bool lower = t1 < n1 || t2 < n2;
  const auto create = [&](bool outerTest) {
    if (outerFirst) {
      drawer.CreateOrUpdateSide(p, outer, outerTest);
      drawer.CreateOrUpdateSide(p, inner, false);
    } else {
      drawer.CreateOrUpdateSide(p, inner, false);
      drawer.CreateOrUpdateSide(p, outer, outerTest);
    }
  };
  if (higher) create(true);
  if (lower) create(false);
  if (t1 == n1 && t2 == n2) {
    drawer.DestroyWall(p, outerFirst ? outer : inner);
    drawer.DestroyWall(p, outerFirst ? inner : outer);
  }
}

}  // namespace

// Rebuilds both work lists for a new centre and returns the number of steps they hold. Only tiles
// whose draw flag disagrees with the range are listed. A position that cannot be rounded throws
// before anything changes, so the old lists survive.
std::int32_t VornMap::SyncKeys(float fx, float fz, std::int64_t range) {
  const TileKey centre{RoundToKey(fx), RoundToKey(fz)};
  std::map<std::int64_t, std::vector<TileKey>> adding;
  std::map<std::int64_t, std::vector<TileKey>> removing;
  for (const auto& [key, tile] : map) {
    if (!(tile->c > -2.0f)) continue;  // holes (and a centre that is not a number) are never listed
    const double d = RoundHalfEven(VornMapUtils::distance(key, centre));
    // The rounded distance is compared, so with range 5 a tile at 5.4 is still inside while one at
    // 5.5 rounds to 6 and is outside.
    const auto distanceKey = static_cast<std::int64_t>(d);
    if (distanceKey <= range && !tile->draw) {
      adding[distanceKey].push_back(key);
    } else if (distanceKey > range && tile->draw) {
      removing[distanceKey].push_back(key);
    }
  }
  addingKeys.clear();
  removeKeys.clear();
  // The ordered maps put the nearest tiles first in both lists. DrawMapStep takes additions from
  // the front and removals from the back, so the nearest tiles appear first and the farthest
  // vanish first.
  for (const auto& [distanceKey, keys] : adding) addingKeys.insert(addingKeys.end(), keys.begin(), keys.end());
  for (const auto& [distanceKey, keys] : removing) removeKeys.insert(removeKeys.end(), keys.begin(), keys.end());
  return numSyncKeys();
}

std::int32_t VornMap::numSyncKeys() const { return static_cast<std::int32_t>(addingKeys.size() + removeKeys.size()); }

// Drops all pending work, removals included, and leaves p as the only tile to draw.
void VornMap::ResetSyncKeys(TileKey p) {
  removeKeys.clear();
  addingKeys.clear();
  addingKeys.push_back(p);
}

// Handles at most one tile per call, and starts on removals only when no additions are left. A key
// leaves its list after its work is done, so an exception from the drawer keeps it queued. With
// both lists empty the call does nothing.
void VornMap::DrawMapStep(VornMapDrawer& drawer) {
  if (!addingKeys.empty()) {
    const TileKey key = addingKeys.front();
    CreateOrUpdateTile(key, drawer);
    addingKeys.pop_front();
    return;
  }
  if (!removeKeys.empty()) {
    const TileKey key = removeKeys.back();
    drawer.DestroyTile(key);
    VornTile& tile = map.At(key);
    tile.garbage = true;
    tile.border = false;
    tile.draw = false;
    removeKeys.pop_back();
  }
}

void VornMap::CreateOrUpdateTile(TileKey p, VornMapDrawer& drawer) {
  const std::shared_ptr<VornTile> tile = map.SharedAt(p);
  // A drawn tile is left alone, even if its heights have changed; UpdateTile clears the flag first
  // to force a redraw.
  if (tile->draw) return;
  drawer.CreateOrUpdateSide(p, TileSides::UP, true);
  drawer.CreateOrUpdateSide(p, TileSides::INTERNALUP, true);
  // A border tile gets all four outer walls down to the deep-wall depth, without a look at its
  // neighbours. Its draw flag stays false while border is cleared, so the next call for this tile
  // takes the edge comparison below.
  if (tile->border && drawborder) {
    drawer.CreateOrUpdateSide(p, TileSides::NORTH, false);
    drawer.CreateOrUpdateSide(p, TileSides::SOUTH, false);
    drawer.CreateOrUpdateSide(p, TileSides::WEST, false);
    drawer.CreateOrUpdateSide(p, TileSides::EAST, false);
    tile->border = false;
    return;
  }
  const VornTile& t = *tile;
  const Heights s = HeightsAt(map, TileKey{p.x, p.z + 1});
  const Heights n = HeightsAt(map, TileKey{p.x, p.z - 1});
  const Heights w = HeightsAt(map, TileKey{p.x - 1, p.z});
  const Heights e = HeightsAt(map, TileKey{p.x + 1, p.z});
  // Each pair holds corners that touch: this tile's sw meets the nw of the tile at z + 1, and its
  // se meets that tile's ne.
  DrawEdge(drawer, p, t.sw, s.nw, t.se, s.ne, TileSides::NORTH, TileSides::INTERNALNORTH, true);
  DrawEdge(drawer, p, t.ne, n.se, t.nw, n.sw, TileSides::SOUTH, TileSides::INTERNALSOUTH, false);
  DrawEdge(drawer, p, t.nw, w.ne, t.sw, w.se, TileSides::EAST, TileSides::INTERNALEAST, false);
  DrawEdge(drawer, p, t.se, e.sw, t.ne, e.nw, TileSides::WEST, TileSides::INTERNALWEST, false);
  // Set last, so a tile whose drawing was cut short by an exception still counts as undrawn.
  tile->draw = true;
}

// A key without a tile is ignored. Only this tile is redrawn; the walls of its neighbours also
// depend on its heights and need their own call.
void VornMap::UpdateTile(std::int64_t x, std::int64_t z, VornMapDrawer& drawer) {
  if (!map.Contains(TileKey{x, z})) return;
  InvalidTile(x, z);
  CreateOrUpdateTile(TileKey{x, z}, drawer);
}

void VornMap::InvalidTile(std::int64_t x, std::int64_t z) { map.At(TileKey{x, z}).draw = false; }

void VornMap::Create(std::int64_t px, std::int64_t pz, std::int64_t range, VornMapDrawer& drawer) {
  // The halves are cut to whole tiles and the upper end is left out: range 5 gives half 2, so x
  // runs from px - 2 to px + 1, and a range of 0 or 1 draws nothing.
  const std::int64_t half = range / 2;
  for (std::int64_t x = px - half; x < px + half; ++x) {
    for (std::int64_t z = pz - half; z < pz + half; ++z) {
      // The threshold here is -1, while SyncKeys lists tiles above -2, so a centre at -1.5 is
      // passed over here but can be listed there.
      if (map.At(TileKey{x, z}).c > -1.0f) CreateOrUpdateTile(TileKey{x, z}, drawer);
    }
  }
}

}  // namespace orbwander
