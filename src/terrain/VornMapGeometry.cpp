// The vertices, texture coordinates and triangles of one side of one tile.
#include "terrain/TileSides.h"
#include "terrain/VornMap.h"

namespace orbwander {

namespace {

// Added to every underside height, so that the underside lies just below the top instead of in the
// same place.
constexpr float kUnderside = -0.01f;

// True when the centre is exactly the midpoint of both diagonals, which also holds for an even
// slope: nw 0, ne 1, sw 1, se 2 and centre 1. Such a tile needs only four vertices. GetVertices
// and GetUV both decide by this test, so their lists have equal lengths for the top and underside.
bool IsPlanar(const VornTile& t) { return t.c == (t.ne + t.sw) * 0.5f && t.c == (t.se + t.nw) * 0.5f; }

std::vector<Vector3> TopVertices(const VornTile& t, float fx, float fz) {
  const float w = fx - 0.5f;
  const float e = fx + 0.5f;
  const float n = fz - 0.5f;
  const float s = fz + 0.5f;
  // The four corners run round the edge, as the two triangles of GetTriangles expect.
  if (IsPlanar(t)) return {{w, t.sw, s}, {e, t.se, s}, {e, t.ne, n}, {w, t.nw, n}};
  // The centre must come first: the five-vertex triangles in GetTriangles all use index 0 as their
  // shared point.
  return {{fx, t.c, fz}, {w, t.nw, n}, {e, t.ne, n}, {w, t.sw, s}, {e, t.se, s}};
}

std::vector<Vector3> UndersideVertices(const VornTile& t, float fx, float fz) {
  const float w = fx - 0.5f;
  const float e = fx + 0.5f;
  const float n = fz - 0.5f;
  const float s = fz + 0.5f;
  // The corners run round the opposite way from TopVertices, and the five-vertex list below swaps
  // north and south. The same triangle indices therefore face down instead of up.
  if (IsPlanar(t)) {
    return {{w, t.nw + kUnderside, n}, {e, t.ne + kUnderside, n}, {e, t.se + kUnderside, s}, {w, t.sw + kUnderside, s}};
  }
  return {{fx, t.c + kUnderside, fz},
          {w, t.sw + kUnderside, s},
          {e, t.se + kUnderside, s},
          {w, t.nw + kUnderside, n},
          {e, t.ne + kUnderside, n}};
}

}  // namespace

// Gives the vertices in the order that GetUV and GetTriangles rely on, so a change of order here
// must be matched there. The tile spans half a unit to each side of its key. Only the wall sides
// use test.
std::vector<Vector3> VornMap::GetVertices(std::int64_t x, std::int64_t z, std::string_view side, bool test) const {
  const std::shared_ptr<VornTile> tile = Get(TileKey{x, z});
  const VornTile& t = *tile;
  const float fx = static_cast<float>(x);
  const float fz = static_cast<float>(z);
  const float w = fx - 0.5f;
  const float e = fx + 0.5f;
  const float n = fz - 0.5f;
  const float s = fz + 0.5f;

  if (side == TileSides::UP) return TopVertices(t, fx, fz);
  if (side == TileSides::INTERNALUP) return UndersideVertices(t, fx, fz);
  if (side == TileSides::INTERNALBOTTOM) {
    const float h = button_height;
    return {{e, h, s}, {w, h, s}, {e, h, n}, {w, h, n}};
  }

  // A wall reaches from the tile's edge to the neighbour's facing edge, or down to the
  // deep-wall depth when test is false.
  const auto wall = [&](std::int64_t nx, std::int64_t nz) {
    const std::shared_ptr<VornTile> neighbour = Get(TileKey{nx, nz});
    // The neighbour is captured by value, which keeps it alive after wall returns. For a corner at
    // 2 beside one at 0, test true ends the wall at 0, and false takes it down to kDeepWallHeight.
    return [test, neighbour](float VornTile::*corner) { return test ? (*neighbour).*corner : kDeepWallHeight; };
  };
  // NORTH is the edge towards z + 1 and EAST, further down, the one towards x - 1;
  // CreateOrUpdateTile pairs sides and neighbours the same way. An inner wall has the same four
  // points as its outer one, in reverse order, so that it faces the other way.
  if (side == TileSides::NORTH || side == TileSides::INTERNALNORTH) {
    const auto W = wall(x, z + 1);
    if (side == TileSides::NORTH) {
      return {{e, t.se, s}, {w, t.sw, s}, {w, W(&VornTile::nw), s}, {e, W(&VornTile::ne), s}};
    }
    return {{w, W(&VornTile::nw), s}, {w, t.sw, s}, {e, t.se, s}, {e, W(&VornTile::ne), s}};
  }
  if (side == TileSides::SOUTH || side == TileSides::INTERNALSOUTH) {
    const auto W = wall(x, z - 1);
    if (side == TileSides::SOUTH) {
      return {{w, W(&VornTile::sw), n}, {w, t.nw, n}, {e, t.ne, n}, {e, W(&VornTile::se), n}};
    }
    return {{e, t.ne, n}, {w, t.nw, n}, {w, W(&VornTile::sw), n}, {e, W(&VornTile::se), n}};
  }
  if (side == TileSides::EAST || side == TileSides::INTERNALEAST) {
    const auto W = wall(x - 1, z);
    if (side == TileSides::EAST) {
      return {{w, W(&VornTile::ne), n}, {w, W(&VornTile::se), s}, {w, t.sw, s}, {w, t.nw, n}};
    }
    return {{w, W(&VornTile::ne), n}, {w, t.nw, n}, {w, t.sw, s}, {w, W(&VornTile::se), s}};
  }
  if (side == TileSides::WEST || side == TileSides::INTERNALWEST) {
    const auto W = wall(x + 1, z);
    if (side == TileSides::WEST) {
      return {{e, W(&VornTile::nw), n}, {e, t.ne, n}, {e, t.se, s}, {e, W(&VornTile::sw), s}};
    }
    return {{e, W(&VornTile::nw), n}, {e, W(&VornTile::sw), s}, {e, t.se, s}, {e, t.ne, n}};
  }
  // An unknown side still gives four vertices, all default values, whereas GetUV gives an empty
  // list for it.
  return {{}, {}, {}, {}};
}

// Entry i belongs to vertex i of GetVertices for the same side. Wall coordinates run from 0 to 1
// whatever the heights, so one texture is stretched over the whole wall.
std::vector<Vector2> VornMap::GetUV(TileKey p, std::string_view side) const {
  const VornTile& t = map.At(p);
  if (side == TileSides::UP || side == TileSides::INTERNALUP) {
    if (IsPlanar(t)) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return {{0.5f, 0.5f}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
  }
  if (side == TileSides::NORTH || side == TileSides::INTERNALSOUTH) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (side == TileSides::SOUTH || side == TileSides::INTERNALNORTH) return {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  if (side == TileSides::EAST || side == TileSides::INTERNALWEST) return {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  if (side == TileSides::WEST || side == TileSides::INTERNALEAST) return {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  if (side == TileSides::INTERNALBOTTOM) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return {};
}

// Five vertices mean a top or underside with its own centre: 0, 2, 1 is centre, ne, nw on the top.
// Any other count gets the two triangles of a quad, split along the diagonal from 0 to 2.
std::vector<std::int32_t> VornMap::GetTriangles(std::int32_t nvertices) {
  if (nvertices == 5) return {0, 2, 1, 0, 3, 2, 0, 3, 4, 0, 1, 3, 0, 4, 2};
  return {0, 1, 2, 0, 2, 3};
}

}  // namespace orbwander
