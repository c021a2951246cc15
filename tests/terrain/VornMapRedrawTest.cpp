/*
 * Tests which tiles a map lists for drawing and removal around a position, and which calls then
 * reach the drawer. SyncKeys fills addingKeys and removeKeys from distance, range and draw flag;
 * DrawMapStep works off one key per call, additions first. CreateOrUpdateTile compares the tile's
 * corners with those of its four neighbours and picks sides or walls for each edge.
 * RecordingDrawer keeps the calls as strings, so the tests check their order as well as their
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MapBuilders.h"
#include "RecordingDrawer.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapUtils.h"

namespace orbwander {
namespace {

using test::PutFlat;
using test::PutGrid;
using test::RecordingDrawer;
using Calls = std::vector<std::string>;

// Copies the deque into a vector, so that it can be compared with a braced list of keys.
std::vector<TileKey> List(const std::deque<TileKey>& keys) { return {keys.begin(), keys.end()}; }

// A tile at (5, 5) with its four neighbours, all flat.
VornMap Cross(float centre, float neighbours) {
  // In the drawer's terms z + 1 is NORTH, z - 1 is SOUTH, x - 1 is EAST and x + 1 is WEST, so (4,
  // 5) lies EAST of the centre.
  VornMap map;
  PutFlat(map, 5, 5, centre);
  PutFlat(map, 5, 6, neighbours);
  PutFlat(map, 5, 4, neighbours);
  PutFlat(map, 4, 5, neighbours);
  PutFlat(map, 6, 5, neighbours);
  return map;
}

TEST(VornMapUtils, DistanceIsComputedInFloat) {
  EXPECT_EQ(VornMapUtils::distance({0, 0}, {3, 4}), 5.0);
  // The float root of 2, widened to double, differs from the double root. Computing in double
  // would break both this line and the next.
  EXPECT_EQ(VornMapUtils::distance({1, 1}, {2, 2}), static_cast<double>(1.41421354f));
  EXPECT_NE(VornMapUtils::distance({1, 1}, {2, 2}), std::sqrt(2.0));
  EXPECT_EQ(VornMapUtils::distance({-2, 7}, {-2, 7}), 0.0);
}

TEST(VornMapRedraw, SyncKeysRoundsThePositionHalfToEven) {
  struct Case {
    float fx, fz;
    TileKey nearest;
  };
  // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12 and -1.5 gives -2. Rounding
  // halves away from zero would give 11 for the first and -1 for -0.5.
  const Case cases[] = {
      {10.5f, 20.5f, {10, 20}}, {11.5f, 20.5f, {12, 20}}, {10.49f, 19.51f, {10, 20}},
      {-0.5f, -1.5f, {0, -2}},  {12.0f, 3.0f, {12, 3}},
  };
  for (const Case& c : cases) {
    VornMap map;
    PutGrid(map, -3, -4, 20, 30, 1.0f);
    // With range 0 only the tile at distance 0 is listed: the rounded position.
    map.SyncKeys(c.fx, c.fz, 0);
    ASSERT_EQ(map.addingKeys.size(), 1u) << c.fx << ", " << c.fz;
    EXPECT_EQ(map.addingKeys.front(), c.nearest) << c.fx << ", " << c.fz;
  }
  VornMap map;
  // NaN has no nearest tile, so it must be refused before it is turned into a key.
  EXPECT_THROW(map.SyncKeys(std::numeric_limits<float>::quiet_NaN(), 0.0f, 3), std::invalid_argument);
}

TEST(VornMapRedraw, SyncKeysRoundsDistancesAndComparesWithRange) {
  struct Case {
    TileKey offset;
    bool drawn;
    float height;
    bool adding;
    bool removing;
  };
  // Range 3 around (0, 0).
  const Case cases[] = {
      {{1, 1}, false, 1, true, false},      // sqrt(2) -> 1
      {{2, 2}, false, 1, true, false},      // sqrt(8) = 2.83 -> 3
      {{1, 2}, false, 1, true, false},      // sqrt(5) = 2.24 -> 2
      {{3, 0}, false, 1, true, false},      // 3, undrawn: add
      {{0, 3}, true, 1, false, false},      // 3, drawn: keep
      {{4, 0}, true, 1, false, true},       // 4, drawn: remove
      {{4, 0}, false, 1, false, false},     // 4, undrawn: nothing
      {{3, 2}, true, 1, false, true},       // sqrt(13) = 3.61 -> 4
      {{0, 0}, false, -100, false, false},  // a hole is never listed
      {{0, 0}, true, -2, false, false},     // at -2 still a hole
      {{0, 0}, false, -1.99f, true, false}, {{4, 0}, true, -100, false, false},
  };
  for (const Case& c : cases) {
    VornMap map;
    auto tile = PutFlat(map, c.offset.x, c.offset.z, c.height);
    tile->draw = c.drawn;
    const std::int32_t listed = map.SyncKeys(0.0f, 0.0f, 3);
    EXPECT_EQ(map.addingKeys.size(), c.adding ? 1u : 0u) << c.offset.x << "," << c.offset.z;
    EXPECT_EQ(map.removeKeys.size(), c.removing ? 1u : 0u) << c.offset.x << "," << c.offset.z;
    // The return value is the length of both lists together, the same as numSyncKeys.
    EXPECT_EQ(listed, (c.adding ? 1 : 0) + (c.removing ? 1 : 0));
    EXPECT_EQ(map.numSyncKeys(), listed);
  }
  VornMap nan;
  PutFlat(nan, 0, 0, std::numeric_limits<float>::quiet_NaN());
  // A NaN centre isn't above the hole limit, as comparisons with NaN are false, so the tile counts
  // as a hole.
  EXPECT_EQ(nan.SyncKeys(0.0f, 0.0f, 3), 0);
}

TEST(VornMapRedraw, SyncKeysOrdersByDistanceThenDictionaryOrder) {
  // The order of insertion matters here, because it settles ties: (0, 1) goes in before (1, 0),
  // both at distance 1, and comes out first. The same goes for (8, 0) and (0, 8).
  VornMap map;
  PutFlat(map, 2, 0, 1.0f);               // d 2
  PutFlat(map, 0, 1, 1.0f);               // d 1
  PutFlat(map, 0, 0, 1.0f);               // d 0
  PutFlat(map, 1, 0, 1.0f);               // d 1
  PutFlat(map, 7, 0, 1.0f)->draw = true;  // d 7
  PutFlat(map, 8, 0, 1.0f)->draw = true;  // d 8, first in dictionary order
  PutFlat(map, 0, 8, 1.0f)->draw = true;  // d 8
  EXPECT_EQ(map.SyncKeys(0.0f, 0.0f, 3), 7);
  EXPECT_EQ(List(map.addingKeys), (std::vector<TileKey>{{0, 0}, {0, 1}, {1, 0}, {2, 0}}));
  EXPECT_EQ(List(map.removeKeys), (std::vector<TileKey>{{7, 0}, {8, 0}, {0, 8}}));

  // Draw the four, then remove: farthest last-listed first.
  RecordingDrawer drawer;
  // Removals start only once addingKeys is empty, so the four additions must be worked off first.
  // Several of these tiles lack neighbours, which drawing accepts without an error.
  for (int i = 0; i < 4; ++i) map.DrawMapStep(drawer);
  drawer.calls.clear();
  for (int i = 0; i < 3; ++i) map.DrawMapStep(drawer);
  EXPECT_EQ(drawer.calls, (Calls{"tile 0,8", "tile 8,0", "tile 7,0"}));
  EXPECT_EQ(map.numSyncKeys(), 0);
}

TEST(VornMapRedraw, SyncKeysReplacesBothLists) {
  VornMap map;
  PutFlat(map, 0, 0, 1.0f);
  // Keys left over from an earlier position must vanish; neither of these is even on the map.
  map.addingKeys = {{9, 9}};
  map.removeKeys = {{8, 8}};
  map.SyncKeys(0.0f, 0.0f, 1);
  EXPECT_EQ(List(map.addingKeys), (std::vector<TileKey>{{0, 0}}));
  EXPECT_TRUE(map.removeKeys.empty());

  // ResetSyncKeys takes the key as given: (4, 4) is listed although the map has no such tile.
  map.ResetSyncKeys({4, 4});
  EXPECT_EQ(List(map.addingKeys), (std::vector<TileKey>{{4, 4}}));
  EXPECT_TRUE(map.removeKeys.empty());
}

TEST(VornMapRedraw, DrawMapStepDrawsFirstThenRemoves) {
  VornMap map = Cross(2.0f, 1.0f);
  map.map.At({6, 5}).draw = true;
  RecordingDrawer drawer;
  map.DrawMapStep(drawer);
  EXPECT_TRUE(drawer.calls.empty());  // both lists empty

  map.addingKeys = {{5, 5}};
  map.removeKeys = {{6, 5}};
  map.DrawMapStep(drawer);
  ASSERT_FALSE(drawer.calls.empty());
  EXPECT_EQ(drawer.calls.front(), "side 5,5 UP true");
  EXPECT_EQ(drawer.calls.back(), "side 5,5 WEST true");
  // One call handles one key, so the removal has to wait for the next step.
  EXPECT_EQ(map.removeKeys.size(), 1u);
  drawer.calls.clear();

  map.DrawMapStep(drawer);
  EXPECT_EQ(drawer.calls, (Calls{"tile 6,5"}));
  // The removed tile stays in the map with its flags changed; only the drawer lets go of it.
  const VornTile& removed = map.map.At({6, 5});
  EXPECT_TRUE(removed.garbage);
  EXPECT_FALSE(removed.border);
  EXPECT_FALSE(removed.draw);
  EXPECT_TRUE(map.removeKeys.empty());
}

TEST(VornMapRedraw, TileSidesFollowTheNeighbours) {
  struct Case {
    const char* what;
    float centre, neighbours;
    Calls calls;
  };
  // A higher tile shows its outer sides with true, a lower one with false, and a level one gets
  // walls instead. The internal sides are false in both uneven cases. After the two UP calls NORTH
  // comes before INTERNALNORTH, while the other three edges send the internal side first.
  const Case cases[] = {
      {"higher",
       2,
       1,
       {"side 5,5 UP true", "side 5,5 INTERNALUP true", "side 5,5 NORTH true", "side 5,5 INTERNALNORTH false",
        "side 5,5 INTERNALSOUTH false", "side 5,5 SOUTH true", "side 5,5 INTERNALEAST false", "side 5,5 EAST true",
        "side 5,5 INTERNALWEST false", "side 5,5 WEST true"}},
      {"lower",
       1,
       2,
       {"side 5,5 UP true", "side 5,5 INTERNALUP true", "side 5,5 NORTH false", "side 5,5 INTERNALNORTH false",
        "side 5,5 INTERNALSOUTH false", "side 5,5 SOUTH false", "side 5,5 INTERNALEAST false", "side 5,5 EAST false",
        "side 5,5 INTERNALWEST false", "side 5,5 WEST false"}},
      {"level",
       2,
       2,
       {"side 5,5 UP true", "side 5,5 INTERNALUP true", "wall 5,5 NORTH", "wall 5,5 INTERNALNORTH",
        "wall 5,5 INTERNALSOUTH", "wall 5,5 SOUTH", "wall 5,5 INTERNALEAST", "wall 5,5 EAST", "wall 5,5 INTERNALWEST",
        "wall 5,5 WEST"}},
  };
  for (const Case& c : cases) {
    VornMap map = Cross(c.centre, c.neighbours);
    RecordingDrawer drawer;
    map.CreateOrUpdateTile({5, 5}, drawer);
    EXPECT_EQ(drawer.calls, c.calls) << c.what;
    EXPECT_TRUE(map.map.At({5, 5}).draw) << c.what;
  }
}

TEST(VornMapRedraw, MixedEdgeRunsBothGroups) {
  VornMap map = Cross(2.0f, 2.0f);
  // The tile at z + 1 meets the edge the drawer calls NORTH, and its nw and ne corners touch the
  // sw and se corners of the centre.
  VornTile& south = map.map.At({5, 6});
  south.nw = 1.0f;  // below the tile's sw
  south.ne = 3.0f;  // above the tile's se
  RecordingDrawer drawer;
  map.CreateOrUpdateTile({5, 5}, drawer);
  // One corner lower and one higher satisfy both conditions, so the edge sends the "higher" pair
  // and then the "lower" pair, with INTERNALNORTH false twice. That makes 12 calls in place of 10,
  // and this edge gets no wall.
  const Calls expected = {"side 5,5 UP true",       "side 5,5 INTERNALUP true",
                          "side 5,5 NORTH true",    "side 5,5 INTERNALNORTH false",
                          "side 5,5 NORTH false",   "side 5,5 INTERNALNORTH false",
                          "wall 5,5 INTERNALSOUTH", "wall 5,5 SOUTH",
                          "wall 5,5 INTERNALEAST",  "wall 5,5 EAST",
                          "wall 5,5 INTERNALWEST",  "wall 5,5 WEST"};
  EXPECT_EQ(drawer.calls, expected);
}

TEST(VornMapRedraw, EachEdgeComparesItsOwnCorners) {
  // Raise one corner of one neighbour at a time; only that edge turns into "lower".
  struct Case {
    TileKey neighbour;
    float VornTile::*corner;
    const char* outer;
  };
  // Shows which two corners of each neighbour touch the centre tile; comparing the wrong pair
  // would leave the edge level and the count below at 0.
  const Case cases[] = {
      {{5, 6}, &VornTile::nw, "NORTH"}, {{5, 6}, &VornTile::ne, "NORTH"}, {{5, 4}, &VornTile::sw, "SOUTH"},
      {{5, 4}, &VornTile::se, "SOUTH"}, {{4, 5}, &VornTile::ne, "EAST"},  {{4, 5}, &VornTile::se, "EAST"},
      {{6, 5}, &VornTile::nw, "WEST"},  {{6, 5}, &VornTile::sw, "WEST"},
  };
  for (const Case& c : cases) {
    VornMap map = Cross(2.0f, 2.0f);
    map.map.At(c.neighbour).*c.corner = 3.0f;
    RecordingDrawer drawer;
    map.CreateOrUpdateTile({5, 5}, drawer);
    const std::string call = std::string("side 5,5 ") + c.outer + " false";
    EXPECT_EQ(std::count(drawer.calls.begin(), drawer.calls.end(), call), 1) << c.outer;
    // Four level edges give 8 walls; the raised edge turns its 2 into sides, which leaves 6.
    EXPECT_EQ(std::count_if(drawer.calls.begin(), drawer.calls.end(),
                            [](const std::string& s) { return s.rfind("wall", 0) == 0; }),
              6)
        << c.outer;
  }
}

TEST(VornMapRedraw, BorderPassComesFirstWhenEnabled) {
  VornMap map = Cross(2.0f, 1.0f);
  map.drawborder = true;
  RecordingDrawer drawer;
  map.CreateOrUpdateTile({5, 5}, drawer);
  // The border pass sends its four outer sides with false and WEST before EAST, unlike the normal
  // order.
  EXPECT_EQ(drawer.calls, (Calls{"side 5,5 UP true", "side 5,5 INTERNALUP true", "side 5,5 NORTH false",
                                 "side 5,5 SOUTH false", "side 5,5 WEST false", "side 5,5 EAST false"}));
  const VornTile& tile = map.map.At({5, 5});
  // The draw flag stays unset after the border pass, so the tile still counts as undrawn and the
  // next call draws it in full.
  EXPECT_FALSE(tile.draw);
  EXPECT_FALSE(tile.border);

  drawer.calls.clear();
  map.CreateOrUpdateTile({5, 5}, drawer);
  EXPECT_EQ(drawer.calls.size(), 10u);
  EXPECT_EQ(drawer.calls[2], "side 5,5 NORTH true");
  EXPECT_TRUE(tile.draw);

  // A tile removed once never gets its border walls again.
  VornMap removed = Cross(2.0f, 1.0f);
  removed.drawborder = true;
  removed.map.At({5, 5}).draw = true;
  // Going through a removal clears the border flag, and that decides the next drawing even though
  // drawborder is still on.
  removed.removeKeys = {{5, 5}};
  removed.DrawMapStep(drawer);
  drawer.calls.clear();
  removed.CreateOrUpdateTile({5, 5}, drawer);
  EXPECT_EQ(drawer.calls.size(), 10u);
  EXPECT_TRUE(removed.map.At({5, 5}).draw);
}

TEST(VornMapRedraw, UpdateTileRedrawsWhatCreateSkips) {
  VornMap map = Cross(2.0f, 1.0f);
  RecordingDrawer drawer;
  map.CreateOrUpdateTile({5, 5}, drawer);
  drawer.calls.clear();
  // A tile that is already drawn is skipped here, while UpdateTile draws it regardless of the
  // flag.
  map.CreateOrUpdateTile({5, 5}, drawer);
  EXPECT_TRUE(drawer.calls.empty());
  map.UpdateTile(5, 5, drawer);
  EXPECT_EQ(drawer.calls.size(), 10u);
  drawer.calls.clear();
  // An unknown key is ignored by UpdateTile, whereas InvalidTile and CreateOrUpdateTile throw for
  // one.
  map.UpdateTile(9, 9, drawer);
  EXPECT_TRUE(drawer.calls.empty());

  // A hole that the map holds is drawn like any other tile.
  VornMap holes = Cross(-100.0f, 1.0f);
  holes.UpdateTile(5, 5, drawer);
  EXPECT_EQ(drawer.calls.size(), 10u);
  // At -100 the tile is lower than its neighbours, hence false.
  EXPECT_EQ(drawer.calls[2], "side 5,5 NORTH false");

  map.InvalidTile(5, 5);
  EXPECT_FALSE(map.map.At({5, 5}).draw);
  EXPECT_THROW(map.InvalidTile(1, 1), std::out_of_range);
  EXPECT_THROW(map.CreateOrUpdateTile({1, 1}, drawer), std::out_of_range);
}

TEST(VornMapRedraw, CreateDrawsTheSquareExceptHoles) {
  VornMap map;
  PutGrid(map, 8, 8, 4, 4, 1.0f);
  map.map.At({9, 10}).c = -100.0f;
  map.map.At({10, 9}).c = -1.0f;  // not above -1
  RecordingDrawer drawer;
  // Half is 5 / 2 = 2 and the upper end is left out, so 10 - 2 to 10 + 1 gives 4 by 4 = 16 tiles,
  // exactly the grid above. Without the two holes 14 remain. The limit here is -1, not the -2 of
  // SyncKeys.
  map.Create(10, 10, 5, drawer);  // half 2: x and z from 8 to 11
  int drawn = 0;
  for (const auto& [key, tile] : map.map) {
    const bool hole = key == TileKey{9, 10} || key == TileKey{10, 9};
    EXPECT_EQ(tile->draw, !hole) << key.x << "," << key.z;
    drawn += tile->draw ? 1 : 0;
  }
  EXPECT_EQ(drawn, 14);
  EXPECT_EQ(drawer.calls.front(), "side 8,8 UP true");

  VornMap sparse;
  PutFlat(sparse, 10, 10, 1.0f);
  // Half is 1, so the square starts at (9, 9), which the map lacks. Create needs all the tiles of
  // its square to exist.
  EXPECT_THROW(sparse.Create(10, 10, 2, drawer), std::out_of_range);
}

}  // namespace
}  // namespace orbwander
