#include <gtest/gtest.h>

#include "MapBuilders.h"
#include "terrain/VornMap.h"

namespace orbwander {
namespace {

using test::PutFlat;
using test::PutGrid;

struct Heights {
  float c, nw, ne, sw, se;
};

void ExpectHeights(const VornTile& tile, Heights h, const char* what) {
  EXPECT_EQ(tile.c, h.c) << what << " c";
  EXPECT_EQ(tile.nw, h.nw) << what << " nw";
  EXPECT_EQ(tile.ne, h.ne) << what << " ne";
  EXPECT_EQ(tile.sw, h.sw) << what << " sw";
  EXPECT_EQ(tile.se, h.se) << what << " se";
}

void ExpectFlat(const VornTile& tile, float h, const char* what) { ExpectHeights(tile, {h, h, h, h, h}, what); }

TEST(VornMapEditing, SingleUpFlattensAtTheCentreReadingPlusH) {
  struct Case {
    float start, h, expected;
  };
  const Case cases[] = {{1, 2, 3}, {1, -2, -1}, {1, 0, 1}};
  for (const Case& c : cases) {
    VornMap map;
    auto tile = PutFlat(map, 3, 4, c.start);
    map.SingleUp(3, 4, c.h);
    ExpectFlat(*tile, c.expected, "SingleUp");
  }
  VornMap pyramid;
  auto tile = PutFlat(pyramid, 3, 4, 1.0f);
  tile->c = 2.0f;
  pyramid.SingleUp(3, 4, 1.0f);
  ExpectFlat(*tile, 2.70710683f, "SingleUp on a pyramid");
}

TEST(VornMapEditing, SingleLevelMakesAPyramidThenFlattens) {
  VornMap map;
  auto tile = PutFlat(map, 3, 4, 1.0f);
  map.SingleLevel(3, 4, 1.0f);
  ExpectHeights(*tile, {2, 1, 1, 1, 1}, "first raise");
  map.SingleLevel(3, 4, 1.0f);
  ExpectFlat(*tile, 2.70710683f, "second raise");  // 0.70711 * 2 + 0.29289 * 1 + 1
  map.SingleLevel(3, 4, 1.0f);
  ExpectHeights(*tile, {3.70710683f, 2.70710683f, 2.70710683f, 2.70710683f, 2.70710683f}, "third raise");
}

TEST(VornMapEditing, SingleLevelLowersToAFlatTile) {
  VornMap map;
  auto tile = PutFlat(map, 3, 4, 1.0f);
  map.SingleLevel(3, 4, -1.0f);
  ExpectFlat(*tile, 0.0f, "lower flat");

  VornMap pyramid;
  auto peak = PutFlat(pyramid, 3, 4, 1.0f);
  peak->c = 2.0f;
  pyramid.SingleLevel(3, 4, -0.5f);
  ExpectFlat(*peak, 1.20710683f, "lower pyramid");
}

TEST(VornMapEditing, SingleLevelRandomAddsHToEachReading) {
  VornMap flat;
  auto tile = PutFlat(flat, 3, 4, 1.0f);
  flat.SingleLevelRandom(3, 4, 2.0f);
  ExpectFlat(*tile, 3.0f, "flat");

  VornMap sloped;
  auto slope = PutFlat(sloped, 3, 4, 0.0f);
  *slope = VornTile(3, 4, 0.0f);
  slope->c = 2.0f;
  slope->nw = 1.0f;
  slope->ne = 1.5f;
  slope->sw = 0.5f;
  slope->se = 1.0f;
  sloped.SingleLevelRandom(3, 4, 1.0f);
  // Readings at (0.1,0.1), (0.9,0.1), (0.1,0.9), (0.9,0.9) and the centre, each plus 1.
  ExpectHeights(*slope, {2.70710683f, 3.48965716f, 2.58110762f, 1.78110743f, 3.48965716f}, "sloped");
}

TEST(VornMapEditing, SingleSmoothPullsNeighboursWithinTheLimit) {
  VornMap map;
  PutGrid(map, 2, 3, 3, 3, 2.0f);  // tiles (2..4, 3..5) at 2
  auto east = PutFlat(map, 4, 4, 4.0f);
  auto west = PutFlat(map, 2, 4, 5.0f);
  auto centre = map.map.Find({3, 4});
  centre->c = 2.0f;
  centre->nw = 3.0f;  // the tile reads its centre; corners follow that reading
  const float y = map.GetY(3.5f, 4.5f);

  map.SingleSmooth(3, 4, 2.5f);

  ExpectFlat(*centre, y, "tile itself");
  // |4 - y| < 2.5: east neighbour's west corners pulled; the centre refits to their range.
  EXPECT_EQ(east->nw, y);
  EXPECT_EQ(east->sw, y);
  EXPECT_EQ(east->ne, 4.0f);
  EXPECT_EQ(east->se, 4.0f);
  // |5 - y| >= 2.5: left alone.
  ExpectFlat(*west, 5.0f, "west neighbour");
  // Diagonal neighbour (4, 5): only its nw corner touches the tile.
  const VornTile& southEast = map.map.At({4, 5});
  EXPECT_EQ(southEast.nw, y);
  EXPECT_EQ(southEast.ne, 2.0f);
}

TEST(VornMapEditing, SingleSmoothLimitIsStrict) {
  VornMap map;
  PutFlat(map, 3, 4, 2.0f);
  auto east = PutFlat(map, 4, 4, 4.5f);
  map.SingleSmooth(3, 4, 2.5f);  // |4.5 - 2| == 2.5 is not within
  ExpectFlat(*east, 4.5f, "at the limit");
}

TEST(VornMapEditing, SingleSmoothNeverWritesAcrossTheNegativeEdge) {
  VornMap map;
  PutFlat(map, 0, 4, 2.0f);
  PutFlat(map, 0, 3, 2.0f);
  PutFlat(map, 0, 5, 2.0f);
  PutFlat(map, 1, 4, 2.0f);
  map.SingleSmooth(0, 4, 150.0f);
  // Points west of x = 0 read -200 and are skipped (a limit of ordinary size never
  // reaches that far), so no tile appears there and the tile (0, 4) itself, where such a
  // point would land, is not written through them.
  EXPECT_FALSE(map.map.Contains({-1, 4}));
  EXPECT_FALSE(map.map.Contains({-1, 3}));
  EXPECT_FALSE(map.map.Contains({-1, 5}));
  EXPECT_EQ(map.map.size(), 4u);
  ExpectFlat(map.map.At({0, 4}), 2.0f, "tile");
}

TEST(VornMapEditing, SingleSmoothSkipsMissingNeighbours) {
  VornMap map;
  PutFlat(map, 5, 5, 1.0f);
  map.SingleSmooth(5, 5, 150.0f);
  EXPECT_EQ(map.map.size(), 1u);  // a -200 reading is beyond any ordinary limit
}

TEST(VornMapEditing, MultipleSmoothReadsASnapshotThatEndsAtTheBlock) {
  VornMap map;
  PutGrid(map, 0, 0, 3, 3, 1.0f);
  map.map.At({0, 0}).c = 2.0f;  // a pyramid in the block
  map.map.At({2, 0}).c = 3.0f;  // just after the block: not in the snapshot
  map.map.At({0, 2}).nw = 1.2f;
  const VornTile before20 = map.map.At({2, 0});
  const VornTile before02 = map.map.At({0, 2});
  const VornTile before22 = map.map.At({2, 2});

  map.MultipleSmooth(0, 0, 2, 2, 1.5f);

  for (const auto& [key, expected] :
       {std::pair{TileKey{2, 0}, before20}, std::pair{TileKey{0, 2}, before02}, std::pair{TileKey{2, 2}, before22}}) {
    const VornTile& tile = map.map.At(key);
    ExpectHeights(tile, {expected.c, expected.nw, expected.ne, expected.sw, expected.se}, "outside the snapshot");
  }
  // (0, 0) read 1.70710683 at its centre from the snapshot and flattened there; the later
  // tiles (1, 0) and (0, 1), reading 1, pulled the corners whose snapshot reading (1.18)
  // was within the limit, but not se, whose pyramid reading (2.63) was not.
  const VornTile& first = map.map.At({0, 0});
  EXPECT_EQ(first.nw, 1.70710683f);
  EXPECT_EQ(first.ne, 1.0f);
  EXPECT_EQ(first.sw, 1.0f);
  EXPECT_EQ(first.se, 1.70710683f);
}

TEST(VornMapEditing, MultipleSmoothUsesSnapshotReadingsNotLiveOnes) {
  // Two flat tiles at 1 and 2 side by side: with live readings the second tile would see
  // its west neighbour already pulled to 2; with the snapshot it sees 1.
  VornMap map;
  PutFlat(map, 0, 0, 1.0f);
  PutFlat(map, 1, 0, 2.0f);
  map.MultipleSmooth(0, 0, 2, 1, 1.5f);
  const VornTile& left = map.map.At({0, 0});
  const VornTile& right = map.map.At({1, 0});
  // (0, 0) pulls (1, 0)'s west corners to 1; then (1, 0) (reading 2 in the snapshot) pulls
  // (0, 0)'s east corners to 2 and flattens itself at 2.
  EXPECT_EQ(left.nw, 1.0f);
  EXPECT_EQ(left.ne, 2.0f);
  EXPECT_EQ(left.se, 2.0f);
  ExpectFlat(right, 2.0f, "right");
}

TEST(VornMapEditing, CopyAndPasteAreIndependent) {
  VornMap source;
  source.tiles = VornMap::TileList();
  auto kept = PutFlat(source, 0, 0, 1.0f);
  kept->target = "tetrahedron";
  PutFlat(source, 5, 5, 1.0f);

  const std::unique_ptr<VornMap> copy = source.Copy(0, 0, 2, 2);
  ASSERT_EQ(copy->map.size(), 1u);
  EXPECT_FALSE(copy->tiles.has_value());
  EXPECT_FALSE(copy->targets.has_value());
  EXPECT_FALSE(copy->initialVornTarget.has_value());
  VornTile& copied = copy->map.At({0, 0});
  EXPECT_FALSE(copied.target.has_value());
  copied.c = 7.0f;
  EXPECT_EQ(kept->c, 1.0f);

  VornMap third;
  third.tiles = VornMap::TileList();
  auto old = PutFlat(third, 0, 0, 9.0f);
  third.Paste(*copy, 0, 0, 2, 2);
  EXPECT_EQ(third.map.At({0, 0}).c, 7.0f);
  EXPECT_EQ(old->c, 9.0f);  // replaced in the index, not written into
  EXPECT_TRUE(third.tiles->empty());
  third.map.At({0, 0}).c = 3.0f;
  EXPECT_EQ(copy->map.At({0, 0}).c, 7.0f);

  VornMap outside;
  outside.Paste(*copy, 1, 1, 5, 5);  // the block does not cover (0, 0)
  EXPECT_TRUE(outside.map.empty());
}

TEST(VornMapEditing, SetTexturesNeedsTheTile) {
  VornMap map;
  PutFlat(map, 1, 2, 1.0f);
  map.SetTextures({1, 2}, "tile-grey", "wall-bluelight");
  EXPECT_EQ(map.map.At({1, 2}).tex_tile, "tile-grey");
  EXPECT_EQ(map.map.At({1, 2}).tex_wall, "wall-bluelight");
  EXPECT_THROW(map.SetTextures({2, 2}, "a", "b"), std::out_of_range);
}

TEST(VornMapEditing, TextureStringByRemainder) {
  struct Case {
    const char* type;
    int num;
    const char* expected;
  };
  const Case cases[] = {
      {"tile", 0, "tile-red"},
      {"tile", 4, "tile-grey"},
      {"tile", 5, "tile-orange"},
      {"wall", 3, "wall-white"},
      {"wall", 7, "wall-bluelight"},
      {"wall", 5, "wall-yellow"},
      {"wall", -1, ""},
      {"tile", -3, "tile-red"},
      {"tile", -2, ""},
      {"stone", 1, "stone-bluelight"},
      {"tile", 2147483646, "tile-red"},
  };
  for (const Case& c : cases) EXPECT_EQ(VornMap::TextureString(c.type, c.num), c.expected) << c.type << c.num;
}

}  // namespace
}  // namespace orbwander
