/*
 * Builds the tile index of a level, either from the stored lists or as a flat grid, and answers
 * height reads and writes on it. Positions are truncated to a tile key, and the remainder within
 * the tile is handed to the tile itself. The index shares its tiles with the stored list, so a
 * height set through the index also shows there.
 */
#include "terrain/VornMap.h"

#include <cmath>
#include <stdexcept>

namespace orbwander {

namespace {

// Truncates toward zero into a 32-bit tile index; none where that is not defined (NaN,
// infinities, magnitudes past the 32-bit range).
std::optional<std::int32_t> TruncateToIndex(float value) {
  // Written as a negated range test so that NaN, which fails both comparisons, is turned away too.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

VornMap::VornMap() = default;

VornMap::VornMap(std::uint64_t seed) : rnd(seed) {}

void VornMap::Initialize() {
  // Both lists are tested before anything is cleared, so a throw here leaves the map as it was.
  if (!tiles) throw std::runtime_error("the map has no \"tiles\" list");
  if (!initialVornTarget) throw std::runtime_error("the map has no \"targets\" list");
  map = TileDictionary();
  map.Reserve(tiles->size());
  targets = TargetList();
  // The slots of the tiles a few places on are fetched while this one is stored.
  constexpr std::size_t kAhead = 16;
  const TileList& list = *tiles;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i + kAhead < list.size()) map.Prefetch(TileKey{list[i + kAhead]->x, list[i + kAhead]->z});
    const std::shared_ptr<VornTile>& tile = list[i];
    if (tile->c <= 0.0f) {
      tile->c = tile->nw = tile->ne = tile->sw = tile->se = VornTile::kHoleHeight;
    }
    // When two stored tiles have the same key, the later one wins but keeps the earlier one's
    // place in the order.
    map.Set(TileKey{tile->x, tile->z}, tile);
  }
  // Copies the pointers only: both lists then refer to the same targets.
  targets->assign(initialVornTarget->begin(), initialVornTarget->end());
}

void VornMap::Initialize(std::int32_t xmax, std::int32_t zmax, float initlevel) {
  map = TileDictionary();
  // A negative size cast to size_t would become a huge reservation; the loops below simply add
  // nothing for it.
  if (xmax >= 1 && zmax >= 1) map.Reserve(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(zmax));
  for (std::int32_t i = 0; i < xmax; ++i) {
    for (std::int32_t j = 0; j < zmax; ++j) {
      auto tile = std::make_shared<VornTile>();
      tile->c = tile->nw = tile->ne = tile->sw = tile->se = initlevel;
      tile->tex_tile = "tile-red";
      tile->tex_wall = "wall-white";
      // 32-bit sums that wrap like the stored origin's type.
      tile->x = static_cast<std::int32_t>(static_cast<std::uint32_t>(posx) + static_cast<std::uint32_t>(i));
      tile->z = static_cast<std::int32_t>(static_cast<std::uint32_t>(posz) + static_cast<std::uint32_t>(j));
      // The key is taken before the tile pointer is moved away.
      const TileKey key{tile->x, tile->z};
      map.Set(key, std::move(tile));
    }
  }
  initialVornTarget = TargetList();
}

std::shared_ptr<VornTile> VornMap::Get(TileKey p) const {
  if (const std::shared_ptr<VornTile>* tile = map.FindShared(p)) return *tile;
  return std::make_shared<VornTile>(p.x, p.z, VornTile::kHoleHeight);
}

float VornMap::GetY(float X, float Z) const {
  // Tested before truncation, which would turn -0.5 into index 0 and read tile 0.
  if (X < 0.0f || Z < 0.0f) return kNoTileHeight;
  const std::optional<std::int32_t> ix = TruncateToIndex(X);
  const std::optional<std::int32_t> iz = TruncateToIndex(Z);
  if (!ix || !iz) return kNoTileHeight;
  const VornTile* tile = map.Find(TileKey{*ix, *iz});
  if (tile == nullptr) return kNoTileHeight;
  // The tile gets the offset from its own corner: X = 2.25 reads tile 2 at 0.25.
  return tile->GetY(X - static_cast<float>(*ix), Z - static_cast<float>(*iz));
}

void VornMap::SetY(float X, float Z, float Y) {
  const std::optional<std::int32_t> ix = TruncateToIndex(X);
  const std::optional<std::int32_t> iz = TruncateToIndex(Z);
  if (!ix || !iz) return;  // no tile can be at a position without an index
  const TileKey key{*ix, *iz};
  ++edits;
  if (VornTile* tile = map.Find(key)) {
    tile->SetY(X - static_cast<float>(*ix), Z - static_cast<float>(*iz), Y);
  } else {
    map.Set(key, std::make_shared<VornTile>(key.x, key.z, Y));
  }
}

}  // namespace orbwander
