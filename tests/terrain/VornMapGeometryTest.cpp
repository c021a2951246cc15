/*
 * Checks the mesh made for one side of a tile: its vertices, the triangles over them and their
 * texture coordinates. GetVertices gives the points, GetTriangles picks indices from their number
 * alone, and Facings joins the two and reduces each triangle to the axis it faces, which tests the
 * winding order. A tile is centred on (x, z) with corners half a unit away, and y is the height.
 * Wall names run against the corner names: "NORTH" lies at z + 0.5, on the sw-se edge, and "EAST"
 * at x - 0.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MapBuilders.h"
#include "terrain/VornMap.h"

namespace orbwander {
namespace {

using test::PutFlat;

// Cross product of the edges a-b and a-c, not scaled to length one. The order of the points
// decides its sign: for the flat top's first triangle the edges are (1, 0, 0) and (1, 0, -1),
// which give y = +1, so it faces up.
Vector3 Normal(const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 u{b.x - a.x, b.y - a.y, b.z - a.z};
  const Vector3 v{c.x - a.x, c.y - a.y, c.z - a.z};
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// The axis direction a triangle faces: "+x", "-y", ... or "vertical"/"flat" when it is
// degenerate in that sense.
std::string Facing(const Vector3& n) {
  // The largest component must win outright. A tie gives "none", and so does the zero normal of a
  // triangle without area.
  const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
  if (ax > ay && ax > az) return n.x > 0 ? "+x" : "-x";
  if (ay > ax && ay > az) return n.y > 0 ? "+y" : "-y";
  if (az > ax && az > ay) return n.z > 0 ? "+z" : "-z";
  return "none";
}

// The last argument goes straight to GetVertices: true ends a wall at the neighbour's edge, false
// at a fixed depth. The indices are used unchecked, so a side needs at least the four points that
// a quad's triangles refer to.
std::vector<std::string> Facings(const VornMap& map, std::int64_t x, std::int64_t z, const char* side, bool test) {
  const std::vector<Vector3> v = map.GetVertices(x, z, side, test);
  const std::vector<std::int32_t> t = VornMap::GetTriangles(static_cast<std::int32_t>(v.size()));
  std::vector<std::string> result;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) result.push_back(Facing(Normal(v[t[i]], v[t[i + 1]], v[t[i + 2]])));
  return result;
}

// The corners get base + 1 to base + 4 in the order nw, ne, sw, se, so a height tells where it
// came from: 23 is the sw corner of the tile with base 20.
void SetHeights(VornTile& tile, float c, float base) {
  tile.c = c;
  tile.nw = base + 1;
  tile.ne = base + 2;
  tile.sw = base + 3;
  tile.se = base + 4;
}

TEST(VornMapGeometry, FlatTopIsAQuadFacingUp) {
  VornMap map;
  PutFlat(map, 0, 0, 1.0f);
  // The quad starts at the sw corner and goes on through se, ne and nw. The texture coordinates
  // below follow the same order.
  const std::vector<Vector3> expected = {{-0.5f, 1, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 1, -0.5f}, {-0.5f, 1, -0.5f}};
  const std::vector<Vector3> vertices = map.GetVertices(0, 0, "UP", true);
  EXPECT_EQ(vertices, expected);
  EXPECT_EQ(VornMap::GetTriangles(4), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(Facings(map, 0, 0, "UP", true), (std::vector<std::string>{"+y", "+y"}));
  EXPECT_EQ(map.GetUV({0, 0}, "UP"), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST(VornMapGeometry, NonPlanarTopHasACentreVertex) {
  VornMap map;
  auto tile = PutFlat(map, 2, 3, 1.0f);
  // The nw-se corners average (2 + 1) / 2 = 1.5 and match the centre, but ne-sw average 1. One
  // diagonal that misses is enough for the five-point form: centre, nw, ne, sw, se.
  tile->c = 1.5f;
  tile->nw = 2.0f;
  const std::vector<Vector3> expected = {
      {2, 1.5f, 3}, {1.5f, 2, 2.5f}, {2.5f, 1, 2.5f}, {1.5f, 1, 3.5f}, {2.5f, 1, 3.5f}};
  EXPECT_EQ(map.GetVertices(2, 3, "UP", true), expected);
  EXPECT_EQ(VornMap::GetTriangles(5), (std::vector<std::int32_t>{0, 2, 1, 0, 3, 2, 0, 3, 4, 0, 1, 3, 0, 4, 2}));
  EXPECT_EQ(map.GetUV({2, 3}, "UP"), (std::vector<Vector2>{{0.5f, 0.5f}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(VornMapGeometry, NonPlanarTopQuartersFaceUpAndOneTriangleStandsOnTheDiagonal) {
  VornMap map;
  auto tile = PutFlat(map, 2, 3, 1.0f);
  // Small height differences keep y the largest part of the quarters' normals. With the 1.5 and 2
  // of the previous test, the first quarter's normal would have equal x and y and count as "none".
  tile->c = 1.05f;
  tile->nw = 1.1f;
  const std::vector<std::string> facings = Facings(map, 2, 3, "UP", true);
  ASSERT_EQ(facings.size(), 5u);
  EXPECT_EQ(facings[0], "+y");
  EXPECT_EQ(facings[2], "+y");
  EXPECT_EQ(facings[3], "+y");
  EXPECT_EQ(facings[4], "+y");
  // centre, sw, ne: a vertical triangle over the sw-ne diagonal.
  const std::vector<Vector3> v = map.GetVertices(2, 3, "UP", true);
  // Only x and z offsets enter the normal's y. These points lie on one line seen from above, and
  // their halves are exact in a float, so y is exactly zero.
  EXPECT_EQ(Normal(v[0], v[3], v[2]).y, 0.0f);
  // The underside's vertical triangle is centre, nw, se.
  const std::vector<Vector3> u = map.GetVertices(2, 3, "INTERNALUP", true);
  EXPECT_EQ(Normal(u[0], u[3], u[2]).y, 0.0f);
  EXPECT_EQ(u[3].x, 1.5f);  // nw
  EXPECT_EQ(u[3].z, 2.5f);
  EXPECT_EQ(u[2].x, 2.5f);  // se
  EXPECT_EQ(u[2].z, 3.5f);
}

TEST(VornMapGeometry, PlanarTestIsExactInFloat) {
  struct Case {
    float c, nw, ne, sw, se;
    std::size_t vertices;
  };
  const Case cases[] = {
      {2, 1, 2, 2, 3, 4},     // sloped but planar
      {1, 1, 1, 1, 1, 4},     // flat
      {1.5f, 2, 1, 1, 1, 5},  // (1 + 1) * 0.5 != 1.5
      {2, 1, 2, 2, 4, 5},     // one diagonal fits, the other does not
      {-100, -100, -100, -100, -100, 4},
  };
  for (const Case& c : cases) {
    VornMap map;
    auto tile = PutFlat(map, 0, 0, 0.0f);
    *tile = VornTile(0, 0, 0.0f);
    tile->c = c.c;
    tile->nw = c.nw;
    tile->ne = c.ne;
    tile->sw = c.sw;
    tile->se = c.se;
    map.map.Set({0, 0}, tile);
    // Top, underside and both sets of texture coordinates have to agree on the test, because a
    // coordinate belongs to the vertex with the same index.
    EXPECT_EQ(map.GetVertices(0, 0, "UP", true).size(), c.vertices);
    EXPECT_EQ(map.GetVertices(0, 0, "INTERNALUP", true).size(), c.vertices);
    EXPECT_EQ(map.GetUV({0, 0}, "UP").size(), c.vertices);
    EXPECT_EQ(map.GetUV({0, 0}, "INTERNALUP").size(), c.vertices);
  }
}

TEST(VornMapGeometry, UndersideIsTheTopLoweredByAHundredth) {
  for (const bool planar : {true, false}) {
    VornMap map;
    auto tile = PutFlat(map, 4, -2, 1.3f);
    // Raising the centre above corners that average 1.3 breaks the planar test and gives the
    // five-point form.
    if (!planar) tile->c = 1.4f;
    const std::vector<Vector3> up = map.GetVertices(4, -2, "UP", true);
    const std::vector<Vector3> under = map.GetVertices(4, -2, "INTERNALUP", true);
    ASSERT_EQ(up.size(), under.size());
    // The underside lists the same points in another order: match them by position.
    for (const Vector3& u : under) {
      bool matched = false;
      for (const Vector3& p : up) {
        if (p.x == u.x && p.z == u.z) {
          EXPECT_EQ(u.y, p.y + -0.01f);
          matched = true;
        }
      }
      EXPECT_TRUE(matched);
    }
    for (const std::string& facing : Facings(map, 4, -2, "INTERNALUP", true)) {
      // In the five-point form one triangle stands upright on a diagonal. Its normal has x and z
      // parts of equal size, so it reads as "none" and is passed over.
      if (facing != "none") {
        EXPECT_EQ(facing, "-y") << "planar " << planar;
      }
    }
  }
}

TEST(VornMapGeometry, WallVerticesPairTheTileAndTheNeighbourEdges) {
  // Tile (2, 3) with corners 1..4 and each neighbour with its own corner numbers.
  VornMap map;
  SetHeights(*PutFlat(map, 2, 3, 0.0f), 5, 0);
  SetHeights(*PutFlat(map, 2, 4, 0.0f), 0, 10);  // south neighbour
  SetHeights(*PutFlat(map, 2, 2, 0.0f), 0, 20);  // north neighbour
  SetHeights(*PutFlat(map, 1, 3, 0.0f), 0, 30);  // west neighbour
  SetHeights(*PutFlat(map, 3, 3, 0.0f), 0, 40);  // east neighbour
  const float w = 1.5f, e = 2.5f, n = 2.5f, s = 3.5f;
  struct Case {
    const char* side;
    std::vector<Vector3> withNeighbour;
    std::vector<Vector3> deep;
  };
  const float D = -101.0f;
  // The "NORTH" row shows the pattern: at z = 3.5 the tile's own se and sw corners, 4 and 3, meet
  // the nw and ne corners, 11 and 12, of the tile at z = 4. In the deep form those last two
  // heights become D while x and z stay the same.
  const Case cases[] = {
      {"NORTH", {{e, 4, s}, {w, 3, s}, {w, 11, s}, {e, 12, s}}, {{e, 4, s}, {w, 3, s}, {w, D, s}, {e, D, s}}},
      {"INTERNALNORTH", {{w, 11, s}, {w, 3, s}, {e, 4, s}, {e, 12, s}}, {{w, D, s}, {w, 3, s}, {e, 4, s}, {e, D, s}}},
      {"SOUTH", {{w, 23, n}, {w, 1, n}, {e, 2, n}, {e, 24, n}}, {{w, D, n}, {w, 1, n}, {e, 2, n}, {e, D, n}}},
      {"INTERNALSOUTH", {{e, 2, n}, {w, 1, n}, {w, 23, n}, {e, 24, n}}, {{e, 2, n}, {w, 1, n}, {w, D, n}, {e, D, n}}},
      {"EAST", {{w, 32, n}, {w, 34, s}, {w, 3, s}, {w, 1, n}}, {{w, D, n}, {w, D, s}, {w, 3, s}, {w, 1, n}}},
      {"INTERNALEAST", {{w, 32, n}, {w, 1, n}, {w, 3, s}, {w, 34, s}}, {{w, D, n}, {w, 1, n}, {w, 3, s}, {w, D, s}}},
      {"WEST", {{e, 41, n}, {e, 2, n}, {e, 4, s}, {e, 43, s}}, {{e, D, n}, {e, 2, n}, {e, 4, s}, {e, D, s}}},
      {"INTERNALWEST", {{e, 41, n}, {e, 43, s}, {e, 4, s}, {e, 2, n}}, {{e, D, n}, {e, D, s}, {e, 4, s}, {e, 2, n}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.GetVertices(2, 3, c.side, true), c.withNeighbour) << c.side;
    EXPECT_EQ(map.GetVertices(2, 3, c.side, false), c.deep) << c.side;
  }
}

TEST(VornMapGeometry, WallsFaceAwayFromTheHigherTile) {
  struct Case {
    const char* side;
    const char* facing;  // with the tile above its neighbours
    const char* reversed;
  };
  const Case cases[] = {
      {"UP", "+y", "+y"},
      {"INTERNALUP", "-y", "-y"},
      {"NORTH", "+z", "-z"},
      {"SOUTH", "-z", "+z"},
      {"EAST", "-x", "+x"},
      {"WEST", "+x", "-x"},
      {"INTERNALNORTH", "-z", "+z"},
      {"INTERNALSOUTH", "+z", "-z"},
      {"INTERNALEAST", "+x", "-x"},
      {"INTERNALWEST", "-x", "+x"},
  };
  // The winding of a wall is fixed, so its facing depends on which edge is higher. A neighbour at
  // 1 lies below the tile's 2; one at 3 turns the quad over and reverses the normal. Top and
  // underside do not look at neighbours.
  for (const float neighbourHeight : {1.0f, 3.0f}) {
    VornMap map;
    PutFlat(map, 5, 5, 2.0f);
    for (const TileKey k : {TileKey{5, 6}, TileKey{5, 4}, TileKey{4, 5}, TileKey{6, 5}}) {
      PutFlat(map, k.x, k.z, neighbourHeight);
    }
    for (const Case& c : cases) {
      const std::string expected = neighbourHeight < 2.0f ? c.facing : c.reversed;
      for (const std::string& facing : Facings(map, 5, 5, c.side, true)) {
        EXPECT_EQ(facing, expected) << c.side << " neighbour " << neighbourHeight;
      }
      // Down to the deep-wall depth the tile's edge is always the higher one.
      for (const std::string& facing : Facings(map, 5, 5, c.side, false)) {
        EXPECT_EQ(facing, c.facing) << c.side << " deep";
      }
    }
  }
}

TEST(VornMapGeometry, MissingNeighbourReadsAsAHole) {
  VornMap map;
  PutFlat(map, 0, 0, 2.0f);
  const std::vector<Vector3> east = map.GetVertices(0, 0, "EAST", true);
  // The first two "EAST" vertices belong to the neighbour's edge. A missing neighbour puts them at
  // the hole height of -100, one unit above the depth of a deep wall.
  EXPECT_EQ(east[0].y, -100.0f);
  EXPECT_EQ(east[1].y, -100.0f);
  // A tile that is not there at all draws as a hole too, without failing.
  const std::vector<Vector3> missing = map.GetVertices(7, 7, "UP", true);
  for (const Vector3& v : missing) EXPECT_EQ(v.y, -100.0f);
}

TEST(VornMapGeometry, TextureCoordinatesPerSide) {
  VornMap map;
  PutFlat(map, 0, 0, 1.0f);
  struct Case {
    const char* side;
    std::vector<Vector2> uv;
  };
  // A wall's coordinates follow the order of its vertices, so outer and inner faces differ. Side
  // names are case-sensitive: "up" is unknown and yields an empty list, as "BOTTOM" does.
  const Case cases[] = {
      {"NORTH", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"INTERNALSOUTH", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"SOUTH", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"INTERNALNORTH", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"EAST", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {"INTERNALWEST", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {"WEST", {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
      {"INTERNALEAST", {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
      {"INTERNALBOTTOM", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"INTERNALUP", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"BOTTOM", {}},
      {"up", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(map.GetUV({0, 0}, c.side), c.uv) << c.side;
  // Unlike GetVertices, which draws a missing tile as a hole, GetUV needs the tile to exist and
  // throws.
  EXPECT_THROW(map.GetUV({1, 1}, "UP"), std::out_of_range);
}

TEST(VornMapGeometry, BottomAndUnknownSides) {
  VornMap map;
  map.button_height = 0.25f;
  PutFlat(map, 1, 1, 2.0f);
  // The inner floor takes its height from button_height and ignores the tile's own height of 2.
  EXPECT_EQ(map.GetVertices(1, 1, "INTERNALBOTTOM", true),
            (std::vector<Vector3>{{1.5f, 0.25f, 1.5f}, {0.5f, 0.25f, 1.5f}, {1.5f, 0.25f, 0.5f}, {0.5f, 0.25f, 0.5f}}));
  // This side gives four default points rather than none, which is still enough for a quad's
  // indices.
  EXPECT_EQ(map.GetVertices(1, 1, "BOTTOM", true), (std::vector<Vector3>{{}, {}, {}, {}}));
  // Counts other than five, even zero, fall back to the quad's six indices. The result does not
  // promise that the points exist, so a caller has to check that there are four.
  for (const std::int32_t n : {0, 3, 4, 6}) {
    EXPECT_EQ(VornMap::GetTriangles(n), (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3})) << n;
  }
}

}  // namespace
}  // namespace orbwander
