#include "terrain/VornTile.h"

#include <gtest/gtest.h>

#include "terrain/VornTarget.h"

namespace orbwander {
namespace {

struct Heights {
  float c, nw, ne, sw, se;
};

VornTile TileWith(Heights h) {
  VornTile tile(0, 0, 0.0f);
  tile.c = h.c;
  tile.nw = h.nw;
  tile.ne = h.ne;
  tile.sw = h.sw;
  tile.se = h.se;
  return tile;
}

TEST(VornTile, ConstructorsSetTheirDefaults) {
  const VornTile blank;
  EXPECT_EQ(blank.x, 0);
  EXPECT_EQ(blank.c, 0.0f);
  EXPECT_FALSE(blank.tex_tile.has_value());
  EXPECT_FALSE(blank.target.has_value());
  EXPECT_FALSE(blank.draw);
  EXPECT_FALSE(blank.garbage);
  EXPECT_TRUE(blank.border);

  const VornTile tile(3, 4, 1.5f);
  EXPECT_EQ(tile.x, 3);
  EXPECT_EQ(tile.z, 4);
  for (float h : {tile.c, tile.nw, tile.ne, tile.sw, tile.se}) EXPECT_EQ(h, 1.5f);
  EXPECT_EQ(tile.tex_tile, "notile");
  EXPECT_EQ(tile.tex_wall, "nowall");
  EXPECT_FALSE(tile.target.has_value());
  EXPECT_FALSE(tile.tutorial.has_value());
  EXPECT_TRUE(tile.border);
  EXPECT_FALSE(tile.draw);
  EXPECT_FALSE(tile.garbage);

  const VornTarget target;
  EXPECT_EQ(target.x, 0);
  EXPECT_EQ(target.z, 0);
  EXPECT_FALSE(target.type.has_value());
}

TEST(VornTile, CopyTakesKeyHeightsAndTexturesOnly) {
  VornTile tile(7, -2, 1.0f);
  tile.nw = 2.0f;
  tile.se = 3.0f;
  tile.tex_tile = "tile-grey";
  tile.tex_wall = "wall-yellow";
  tile.target = "tetrahedron";
  tile.tutorial = "MOVE";
  tile.draw = true;
  tile.garbage = true;
  tile.border = false;

  const std::shared_ptr<VornTile> copy = tile.Copy();
  EXPECT_EQ(copy->x, 7);
  EXPECT_EQ(copy->z, -2);
  EXPECT_EQ(copy->c, 1.0f);
  EXPECT_EQ(copy->nw, 2.0f);
  EXPECT_EQ(copy->se, 3.0f);
  EXPECT_EQ(copy->tex_tile, "tile-grey");
  EXPECT_EQ(copy->tex_wall, "wall-yellow");
  EXPECT_FALSE(copy->target.has_value());
  EXPECT_FALSE(copy->tutorial.has_value());
  EXPECT_FALSE(copy->draw);
  EXPECT_FALSE(copy->garbage);
  EXPECT_TRUE(copy->border);

  copy->c = 9.0f;
  EXPECT_EQ(tile.c, 1.0f);
}

TEST(VornTile, GetYBlendsCentreAndTwoCorners) {
  struct Case {
    Heights heights;
    float dX, dZ;
    float expected;
  };
  const Case cases[] = {
      // Flat tiles read their height everywhere.
      {{2, 2, 2, 2, 2}, 0.0f, 0.0f, 2.0f},
      {{2, 2, 2, 2, 2}, 0.5f, 0.5f, 2.0f},
      {{2, 2, 2, 2, 2}, 0.99f, 0.01f, 2.0f},
      {{2, 2, 2, 2, 2}, 0.3f, 0.8f, 2.0f},
      // At the centre: 0.70711 c + 0.29289 nw (A is ne with no weight, B is nw).
      {{1, 0, 5, 5, 5}, 0.5f, 0.5f, 0.707106769f},
      {{0, 1, 5, 5, 5}, 0.5f, 0.5f, 0.292893231f},
      {{2, 1, 1, 1, 1}, 0.5f, 0.5f, 1.70710683f},
      // At the corner (0, 0): 2 c - 0.58579 nw - 0.41421 ne.
      {{1, 0.5f, 0.25f, 7, 9}, 0.0f, 0.0f, 1.60355341f},
      // One position in each corner pick, with all five heights different.
      {{1, 2, 3, 4, 5}, 0.3f, 0.8f, 2.76726031f},    // A sw, B se
      {{1, 2, 3, 4, 5}, 0.9f, 0.2f, 2.4662652f},     // A ne, B se
      {{1, 2, 3, 4, 5}, 0.1f, 0.2f, 0.346696138f},   // A sw, B nw
      {{1, 2, 3, 4, 5}, 0.25f, 0.75f, 2.60471535f},  // 1 - dX == dZ: B is nw
      {{1, 2, 3, 4, 5}, 0.1f, 0.9f, 3.41889215f},
      {{1, 2, 3, 4, 5}, 0.9f, 0.9f, -0.958627343f},
      {{1.5f, 2, 1, 1, 1}, 0.1f, 0.1f, 1.46564019f},
  };
  for (const Case& c : cases) {
    const VornTile tile = TileWith(c.heights);
    EXPECT_EQ(tile.GetY(c.dX, c.dZ), c.expected) << "at (" << c.dX << ", " << c.dZ << ")";
  }
}

TEST(VornTile, SetYSetsTheNearestCornerAndRefitsTheCentre) {
  struct Case {
    float dX, dZ, y;
    Heights expected;
  };
  // Every case starts from a flat tile of height 1.
  const Case cases[] = {
      {0.1f, 0.9f, 3.0f, {2, 1, 1, 3, 1}},
      {0.9f, 0.1f, 3.0f, {2, 1, 3, 1, 1}},
      {0.9f, 0.9f, 3.0f, {2, 1, 1, 1, 3}},
      {0.1f, 0.1f, 3.0f, {2, 3, 1, 1, 1}},
      {0.1f, 0.1f, -1.0f, {0, -1, 1, 1, 1}},
      {0.5f, 0.5f, 7.0f, {7, 1, 1, 1, 1}},
      // On a half-line no corner is set; the centre is refitted to the corners.
      {0.5f, 0.9f, 7.0f, {1, 1, 1, 1, 1}},
      {0.2f, 0.5f, 7.0f, {1, 1, 1, 1, 1}},
      // Outside the tile's own range, as the map passes for negative coordinates.
      {-0.1f, 0.9f, 4.0f, {2.5f, 1, 1, 4, 1}},
  };
  for (const Case& c : cases) {
    VornTile tile(0, 0, 1.0f);
    tile.SetY(c.dX, c.dZ, c.y);
    EXPECT_EQ(tile.c, c.expected.c) << "at (" << c.dX << ", " << c.dZ << ")";
    EXPECT_EQ(tile.nw, c.expected.nw);
    EXPECT_EQ(tile.ne, c.expected.ne);
    EXPECT_EQ(tile.sw, c.expected.sw);
    EXPECT_EQ(tile.se, c.expected.se);
  }
}

TEST(VornTile, SetYSequenceFromTheEdgeCases) {
  VornTile tile(0, 0, 1.0f);
  tile.SetY(0.1f, 0.9f, 3.0f);
  EXPECT_EQ(tile.sw, 3.0f);
  EXPECT_EQ(tile.c, 2.0f);
  tile.SetY(0.5f, 0.5f, 7.0f);
  EXPECT_EQ(tile.c, 7.0f);
  EXPECT_EQ(tile.sw, 3.0f);
  tile.SetY(0.5f, 0.9f, 0.0f);
  EXPECT_EQ(tile.c, 2.0f);
  EXPECT_EQ(tile.sw, 3.0f);
  EXPECT_EQ(tile.se, 1.0f);
}

}  // namespace
}  // namespace orbwander
