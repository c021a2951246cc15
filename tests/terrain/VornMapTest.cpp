/*
 * Checks how a map fills its index of tiles and how heights are read and written through it. The
 * sized form of Initialize builds a flat grid by itself, while the form without arguments needs
 * both the tile list and the initial target list beforehand. Tiles are shared, so several tests
 * keep a pointer of their own and see through it what the map changed. Get, GetY and SetY then run
 * on tiles placed one at a time, with missing tiles, negative coordinates and NaN among the
 * inputs.
 */
#include "terrain/VornMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MapBuilders.h"

namespace orbwander {
namespace {

using test::PutFlat;

TEST(VornMap, ConstructorDefaults) {
  const VornMap map;
  EXPECT_EQ(map.button_height, 0.11f);
  EXPECT_FALSE(map.tiles.has_value());
  EXPECT_FALSE(map.targets.has_value());
  EXPECT_FALSE(map.initialVornTarget.has_value());
  EXPECT_FALSE(map.id.has_value());
  EXPECT_TRUE(map.map.empty());
  EXPECT_FALSE(map.fulldraw);
  EXPECT_FALSE(map.drawborder);
  EXPECT_EQ(map.numSyncKeys(), 0);
}

TEST(VornMap, InitializeGridIsFlatAndXMajor) {
  VornMap map;
  map.Initialize(2, 3, 1.0f);
  ASSERT_EQ(map.map.size(), 6u);
  const TileKey expected[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
  std::size_t i = 0;
  for (const auto& [key, tile] : map.map) {
    EXPECT_EQ(key, expected[i]);
    EXPECT_EQ(tile->x, expected[i].x);
    EXPECT_EQ(tile->z, expected[i].z);
    for (float h : {tile->c, tile->nw, tile->ne, tile->sw, tile->se}) EXPECT_EQ(h, 1.0f);
    EXPECT_EQ(tile->tex_tile, "tile-red");
    EXPECT_EQ(tile->tex_wall, "wall-white");
    EXPECT_TRUE(tile->border);
    ++i;
  }
  ASSERT_TRUE(map.initialVornTarget.has_value());
  EXPECT_TRUE(map.initialVornTarget->empty());
  EXPECT_FALSE(map.tiles.has_value());
}

TEST(VornMap, InitializeGridStartsAtTheOriginAndIgnoresEmptySizes) {
  VornMap map;
  map.posx = -3;
  map.posz = 10;
  map.Initialize(1, 2, 2.0f);
  EXPECT_TRUE(map.map.Contains({-3, 10}));
  EXPECT_TRUE(map.map.Contains({-3, 11}));
  EXPECT_EQ(map.map.size(), 2u);

  // A zero or negative size gives an empty map and also drops the tiles of the call before, so
  // Initialize replaces the index instead of adding to it.
  map.Initialize(0, 5, 1.0f);
  EXPECT_TRUE(map.map.empty());
  map.Initialize(5, -1, 1.0f);
  EXPECT_TRUE(map.map.empty());
}

TEST(VornMap, InitializeFromListsMakesHolesAndKeepsTheLaterDuplicate) {
  VornMap map;
  map.tiles = VornMap::TileList();
  auto first = std::make_shared<VornTile>(1, 1, 2.0f);
  auto zero = std::make_shared<VornTile>(2, 1, 0.0f);
  // The centre alone makes this tile a hole: its raised corner drops to -100 with the rest.
  zero->nw = 5.0f;
  auto negative = std::make_shared<VornTile>(3, 1, -0.5f);
  auto nan = std::make_shared<VornTile>(4, 1, 3.0f);
  nan->c = std::numeric_limits<float>::quiet_NaN();
  auto second = std::make_shared<VornTile>(1, 1, 3.0f);
  *map.tiles = {first, zero, negative, nan, second};
  auto target = std::make_shared<VornTarget>();
  map.initialVornTarget = VornMap::TargetList{target};

  map.Initialize();

  // Five list entries cover four keys, because first and second share (1, 1). The index holds the
  // later one, the list still holds both.
  EXPECT_EQ(map.map.size(), 4u);
  EXPECT_EQ(map.map.Find({1, 1}), second.get());
  for (const auto& hole : {zero, negative}) {
    for (float h : {hole->c, hole->nw, hole->ne, hole->sw, hole->se}) EXPECT_EQ(h, -100.0f);
  }
  EXPECT_TRUE(std::isnan(nan->c));
  EXPECT_EQ(nan->nw, 3.0f);  // the corners of a NaN centre stay as they were
  EXPECT_EQ(map.tiles->size(), 5u);
  ASSERT_EQ(map.targets->size(), 1u);
  EXPECT_EQ(map.targets->front(), target);
  EXPECT_NE(&*map.targets, &*map.initialVornTarget);

  // Shared: an edit through the index shows in the list.
  map.map.At({1, 1}).c = 9.0f;
  EXPECT_EQ(second->c, 9.0f);
}

TEST(VornMap, InitializeWithoutListsFails) {
  VornMap noTiles;
  noTiles.initialVornTarget = VornMap::TargetList();
  EXPECT_THROW(noTiles.Initialize(), std::runtime_error);
  VornMap noTargets;
  noTargets.tiles = VornMap::TileList();
  EXPECT_THROW(noTargets.Initialize(), std::runtime_error);
}

TEST(VornMap, GetAnswersAHoleForMissingTilesWithoutAddingIt) {
  VornMap map;
  auto tile = PutFlat(map, 1, 1, 2.0f);
  EXPECT_EQ(map.Get({1, 1}), tile);
  const std::shared_ptr<VornTile> hole = map.Get({9, 9});
  EXPECT_EQ(hole->x, 9);
  EXPECT_EQ(hole->z, 9);
  for (float h : {hole->c, hole->nw, hole->ne, hole->sw, hole->se}) EXPECT_EQ(h, -100.0f);
  EXPECT_EQ(map.map.size(), 1u);
}

TEST(VornMap, GetYUsesMapCoordinates) {
  VornMap map;
  PutFlat(map, 0, 3, 5.0f);
  PutFlat(map, 2, 7, 1.0f);
  auto sloped = PutFlat(map, 4, 4, 1.0f);
  sloped->c = 2.0f;
  struct Case {
    float X, Z, expected;
  };
  // Where no tile answers, the result is -200, which differs from the -100 of a hole. The sloped
  // tile at (4, 4) gives 0.70711 * 2 + 0.29289 * 1 in its middle.
  const Case cases[] = {
      {-0.5f, 3.5f, -200.0f},  // negative coordinates never read a tile
      {0.5f, -0.1f, -200.0f}, {0.5f, 3.5f, 5.0f},        {0.0f, 3.0f, 5.0f},
      {0.999f, 3.999f, 5.0f}, {1.0f, 3.5f, -200.0f},     {2.5f, 7.5f, 1.0f},
      {5.5f, 7.5f, -200.0f},  {4.5f, 4.5f, 1.70710683f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, -200.0f},
      {3e9f, 1.0f, -200.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(map.GetY(c.X, c.Z), c.expected) << c.X << ", " << c.Z;
}

TEST(VornMap, SetYWritesTheTileOrAddsOne) {
  VornMap map;
  map.tiles = VornMap::TileList();
  auto tile = PutFlat(map, 0, 2, 1.0f);
  map.SetY(-0.1f, 2.9f, 4.0f);  // tile (0, 2), local (-0.1, 0.9)
  EXPECT_EQ(tile->sw, 4.0f);
  // Midway between the new corner's 4 and the 1 of the other corners; a mean of the four would be
  // 1.75.
  EXPECT_EQ(tile->c, 2.5f);

  map.SetY(5.5f, 7.5f, 3.0f);
  const VornTile* added = map.map.Find({5, 7});
  ASSERT_NE(added, nullptr);
  for (float h : {added->c, added->nw, added->ne, added->sw, added->se}) EXPECT_EQ(h, 3.0f);
  EXPECT_EQ(added->tex_tile, "notile");
  EXPECT_EQ(map.GetY(5.5f, 7.5f), 3.0f);
  // The new tile goes into the index alone, so the list does not grow with it.
  EXPECT_TRUE(map.tiles->empty());

  map.SetY(std::numeric_limits<float>::quiet_NaN(), 1.0f, 3.0f);
  // 1e20 does not fit even a 64-bit integer, so it has no tile key. Like NaN it must add nothing.
  map.SetY(1e20f, 1.0f, 3.0f);
  EXPECT_EQ(map.map.size(), 2u);
}

}  // namespace
}  // namespace orbwander
