// Reshaping the terrain: raise, lower, level, smooth, copy and paste blocks of tiles.
#include <cmath>

#include "terrain/VornMap.h"

namespace orbwander {

namespace {

// A sample point within or near a tile, counted in tiles from its key: on tile (3, 7) the offset
// {0.9, 0.1} means position (3.9, 7.1).
struct Offset {
  float dx;
  float dz;
};

constexpr Offset kCentre{0.5f, 0.5f};
// nw, ne, sw, se: the order in which corners are written.
constexpr Offset kCorners[4] = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
// The neighbours' corners that touch this tile's corners.
constexpr Offset kNeighbourPoints[12] = {
    {-0.1f, -0.1f}, {-0.1f, 0.1f}, {0.1f, -0.1f}, {0.9f, -0.1f}, {1.1f, -0.1f}, {1.1f, 0.1f},
    {1.1f, 0.9f},   {-0.1f, 0.9f}, {-0.1f, 1.1f}, {0.1f, 1.1f},  {0.9f, 1.1f},  {1.1f, 1.1f},
};

struct Point {
  float X;
  float Z;
};

Point At(std::int64_t x, std::int64_t z, Offset offset) {
  return Point{static_cast<float>(x) + offset.dx, static_cast<float>(z) + offset.dz};
}

float Read(const VornMap& map, std::int64_t x, std::int64_t z, Offset offset) {
  const Point p = At(x, z, offset);
  return map.GetY(p.X, p.Z);
}

void Write(VornMap& map, std::int64_t x, std::int64_t z, Offset offset, float y) {
  const Point p = At(x, z, offset);
  map.SetY(p.X, p.Z, y);
}

void WriteCorners(VornMap& map, std::int64_t x, std::int64_t z, float y) {
  for (const Offset& corner : kCorners) Write(map, x, z, corner, y);
}

}  // namespace

// Only the centre is read, so the corners' own differences are lost: with a centre of 2 and h = 3,
// all four corners are written as 5 whatever they were before.
void VornMap::SingleUp(std::int64_t x, std::int64_t z, float h) {
  const float v = Read(*this, x, z, kCentre) + h;
  WriteCorners(*this, x, z, v);
}

void VornMap::SingleLevel(std::int64_t x, std::int64_t z, float h) {
  // All five heights are read before the first write, so the decision and the new values rest on
  // the old shape.
  const float r0 = Read(*this, x, z, kCentre);
  const float r1 = Read(*this, x, z, {0.1f, 0.1f});
  const float r2 = Read(*this, x, z, {0.1f, 0.9f});
  const float r3 = Read(*this, x, z, {0.9f, 0.1f});
  const float r4 = Read(*this, x, z, {0.9f, 0.9f});
  // An exact comparison of the corners' mean with the centre, not a test that all five heights are
  // equal. Corners 1, 1, 3, 3 around a centre of 2 pass too, and with h >= 0 those corners are
  // then all written as 2.
  const bool level = ((r1 + r2) + r3 + r4) * 0.25f == r0;
  if (h >= 0.0f && level) {
    // A level tile becomes a low pyramid: corners kept, centre raised.
    WriteCorners(*this, x, z, r0);
    Write(*this, x, z, kCentre, r0 + h);
  } else {
    // A negative h, or a centre that differs from the mean, ends in a flat tile: all five points
    // get the old centre plus h.
    WriteCorners(*this, x, z, r0 + h);
    Write(*this, x, z, kCentre, r0 + h);
  }
}

// Shifts each of the five points by the same h, so slopes survive, unlike in SingleUp. No random
// number is drawn here; any chance lies in the arguments the caller passes.
void VornMap::SingleLevelRandom(std::int64_t x, std::int64_t z, float h) {
  const float r0 = Read(*this, x, z, kCentre);
  const float r1 = Read(*this, x, z, {0.1f, 0.1f});
  const float r2 = Read(*this, x, z, {0.1f, 0.9f});
  const float r3 = Read(*this, x, z, {0.9f, 0.1f});
  const float r4 = Read(*this, x, z, {0.9f, 0.9f});
  Write(*this, x, z, {0.1f, 0.1f}, r1 + h);
  Write(*this, x, z, {0.9f, 0.1f}, r3 + h);
  Write(*this, x, z, {0.1f, 0.9f}, r2 + h);
  Write(*this, x, z, {0.9f, 0.9f}, r4 + h);
  Write(*this, x, z, kCentre, r0 + h);
}

// Flattens the tile's corners to its centre height, then pulls nearby neighbour corners to that
// height. It reads the live map, so smoothing several tiles in turn builds on earlier results;
// MultipleSmooth avoids that with a snapshot.
void VornMap::SingleSmooth(std::int64_t x, std::int64_t z, float limit) {
  const float y = Read(*this, x, z, kCentre);
  WriteCorners(*this, x, z, y);
  for (const Offset& point : kNeighbourPoints) {
    // The limit is exclusive: with y = 4 and a limit of 1.5, a point at 2.6 is pulled up to 4
    // while one at 2.5 stays, which keeps cliffs. A limit of zero or less moves no neighbour.
    if (limit > std::fabs(Read(*this, x, z, point) - y)) Write(*this, x, z, point, y);
  }
}

void VornMap::MultipleSmooth(std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez, float limit) {
  // One row and one column before the block; the ones after it are left out on purpose,
  // so the block's last row and column never pull their outer neighbours.
  const std::unique_ptr<VornMap> snapshot = Copy(px - 1, pz - 1, sizex + 1, sizez + 1);
  // Heights come from the snapshot and go to the live map, so a height pulled by one tile never
  // feeds into the next. Where two tiles write the same corner, the later one in this x-then-z
  // walk wins: flat tiles at 2 and then 3 with a limit of 1.5 meet at 3.
  for (std::int64_t x = px; x < px + sizex; ++x) {
    for (std::int64_t z = pz; z < pz + sizez; ++z) {
      const float y = Read(*snapshot, x, z, kCentre);
      for (const Offset& point : kNeighbourPoints) {
        if (limit > std::fabs(Read(*snapshot, x, z, point) - y)) Write(*this, x, z, point, y);
      }
      WriteCorners(*this, x, z, y);
    }
  }
}

// Tiles keep their keys, so the same coordinates work on the copy, as MultipleSmooth relies on.
// Keys without a tile are skipped, and a size of zero or less gives a copy with no tiles added.
// Nothing but the tile dictionary is carried over.
std::unique_ptr<VornMap> VornMap::Copy(std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez) const {
  auto copy = std::make_unique<VornMap>();
  for (std::int64_t x = px; x < px + sizex; ++x) {
    for (std::int64_t z = pz; z < pz + sizez; ++z) {
      if (const VornTile* tile = map.Find(TileKey{x, z})) copy->map.Set(TileKey{x, z}, tile->Copy());
    }
  }
  return copy;
}

// The block sits at the same coordinates in both maps; nothing is shifted. A key that pastemap
// lacks leaves this map's tile as it is and does not count as an edit.
void VornMap::Paste(const VornMap& pastemap, std::int64_t px, std::int64_t pz, std::int32_t sizex, std::int32_t sizez) {
  for (std::int64_t x = px; x < px + sizex; ++x) {
    for (std::int64_t z = pz; z < pz + sizez; ++z) {
      if (const VornTile* tile = pastemap.map.Find(TileKey{x, z})) {
        map.Set(TileKey{x, z}, tile->Copy());
        ++edits;
      }
    }
  }
}

void VornMap::SetTextures(TileKey p, const std::string& TileTexture, const std::string& WallTexture) {
  VornTile& tile = map.At(p);
  ++edits;
  tile.tex_tile = TileTexture;
  tile.tex_wall = WallTexture;
}

std::string VornMap::TextureString(std::string_view type, std::int32_t num) {
  // The remainder takes the sign of num: 5 gives 2 and so "wall-yellow" for type "wall", -4 gives
  // -1 and so an empty name, but -3 gives 0 and a normal name.
  const std::int32_t r = num % 3;
  if (r < 0) return "";
  if (type == "tile") {
    static constexpr const char* kTiles[3] = {"tile-red", "tile-grey", "tile-orange"};
    return kTiles[r];
  }
  static constexpr const char* kSuffixes[3] = {"-white", "-bluelight", "-yellow"};
  return std::string(type) + kSuffixes[r];
}

}  // namespace orbwander
