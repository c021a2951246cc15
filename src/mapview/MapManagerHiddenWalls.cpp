// A tile's wall down the side of a higher neighbour lies inside that neighbour's column, behind
// its top: it is drawn like an internal side (only where something see-through lets it show),
// for as long as the neighbour stands drawn. Tall and seen from above, these walls otherwise
// cost the software renderer a depth test over much of the screen. The walls keep their
// colliders.
#include <array>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "mapview/MapManager.h"
#include "terrain/TileSides.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander {

namespace {

// An outer wall, the neighbour it faces, and the two corners the edge joins: the tile's and,
// at the same places, the neighbour's.
struct Facing {
  std::string_view side;
  std::int64_t dx, dz;
  float VornTile::*own1;
  float VornTile::*own2;
  float VornTile::*their1;
  float VornTile::*their2;
};

constexpr std::array<Facing, 4> kFacings{{
    {TileSides::NORTH, 0, 1, &VornTile::sw, &VornTile::se, &VornTile::nw, &VornTile::ne},
    {TileSides::SOUTH, 0, -1, &VornTile::nw, &VornTile::ne, &VornTile::sw, &VornTile::se},
    {TileSides::EAST, -1, 0, &VornTile::nw, &VornTile::sw, &VornTile::ne, &VornTile::se},
    {TileSides::WEST, 1, 0, &VornTile::ne, &VornTile::se, &VornTile::nw, &VornTile::sw},
}};

// Holes (a centre at or below -2) are never drawn and hide nothing.
bool IsGround(const VornTile& tile) { return tile.c > -2.0f; }

bool NeighbourCovers(const VornTile& own, const VornTile& neighbour, const Facing& f) {
  return IsGround(neighbour) && neighbour.*(f.their1) >= own.*(f.own1) && neighbour.*(f.their2) >= own.*(f.own2);
}

const Facing* FacingOf(std::string_view side) {
  for (const Facing& f : kFacings) {
    if (f.side == side) return &f;
  }
  return nullptr;
}

}  // namespace

bool MapManager::WallHiddenByNeighbour(TileKey p, std::string_view side, bool test) const {
  if (test || !vornmap_) return false;
  const Facing* f = FacingOf(side);
  if (!f) return false;
  const VornTile* own = vornmap_->map.Find(p);
  const VornTile* neighbour = vornmap_->map.Find(TileKey{p.x + f->dx, p.z + f->dz});
  return own && neighbour && neighbour->draw && NeighbourCovers(*own, *neighbour, *f);
}

void MapManager::SetNeighbourWallsHidden(TileKey p, bool hidden) {
  if (!vornmap_) return;
  const VornTile* tile = vornmap_->map.Find(p);
  for (const Facing& f : kFacings) {
    // The neighbour's wall that faces p is the one named for the opposite direction.
    const TileKey key{p.x - f.dx, p.z - f.dz};
    engine::GameObject* neighbourObject = TileObject(key, false);
    const VornTile* neighbour = vornmap_->map.Find(key);
    if (!neighbourObject || !neighbour) continue;
    const bool covered = hidden && tile && NeighbourCovers(*neighbour, *tile, f);
    for (engine::Transform* child : neighbourObject->transform().children()) {
      engine::GameObject& wall = child->gameObject();
      if (wall.name() != f.side || Doomed(wall)) continue;
      if (auto* renderer = wall.GetComponent<engine::MeshRenderer>()) renderer->SetInterior(covered);
    }
  }
}

}  // namespace orbwander
