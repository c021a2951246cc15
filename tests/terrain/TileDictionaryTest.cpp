/*
 * Checks that the tile dictionary finds tiles by key while iterating in the order keys were first
 * inserted, through replacement and growth.
 */
#include "terrain/TileDictionary.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orbwander {
namespace {

std::shared_ptr<VornTile> Tile(std::int64_t x, std::int64_t z) { return std::make_shared<VornTile>(x, z, 1.0f); }

TEST(TileDictionary, KeepsFirstInsertionOrderWhenReplacing) {
  TileDictionary map;
  map.Set({2, 0}, Tile(2, 0));
  map.Set({0, 0}, Tile(0, 0));
  map.Set({1, 0}, Tile(1, 0));
  const auto replacement = Tile(0, 0);
  // Replacing swaps the tile but keeps its place: the order stays 2, 0, 1 and the size stays 3.
  map.Set({0, 0}, replacement);
  std::vector<TileKey> order;
  for (const auto& [key, tile] : map) order.push_back(key);
  EXPECT_EQ(order, (std::vector<TileKey>{{2, 0}, {0, 0}, {1, 0}}));
  EXPECT_EQ(map.Find({0, 0}), replacement.get());
  EXPECT_EQ(map.size(), 3u);
}

TEST(TileDictionary, FindsEveryKeyAcrossGrowth) {
  TileDictionary map;
  std::vector<TileKey> keys;
  for (std::int64_t x = -150; x < 150; ++x) {
    // Gives 300 x 100 = 30000 spread-out keys, negative ones included, enough to force growth as
    // nothing is reserved.
    for (std::int64_t z = -50; z < 50; ++z) keys.push_back({x * 7, z * 1000003});
  }
  // The extreme values check that key handling copes with the full 64-bit range.
  keys.push_back({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()});
  keys.push_back({std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()});
  for (const TileKey key : keys) map.Set(key, Tile(key.x, key.z));
  ASSERT_EQ(map.size(), keys.size());
  for (const TileKey key : keys) {
    const VornTile* tile = map.Find(key);
    ASSERT_NE(tile, nullptr) << key.x << "," << key.z;
    ASSERT_EQ(tile->x, key.x);
    ASSERT_EQ(tile->z, key.z);
  }
  // These fall between stored keys: x is stored in steps of 7 and z in steps of 1000003. The
  // lowest x is -150 * 7 = -1050, so -1051 is absent.
  EXPECT_EQ(map.Find({1, 0}), nullptr);
  EXPECT_EQ(map.Find({0, 1}), nullptr);
  EXPECT_FALSE(map.Contains({-1051, 0}));
  EXPECT_TRUE(map.Contains({-1050, 0}));
  std::size_t i = 0;
  for (const auto& [key, tile] : map) ASSERT_EQ(key, keys[i++]);
}

TEST(TileDictionary, MissingKeyErrorNamesTheKey) {
  TileDictionary map;
  EXPECT_EQ(map.Find({0, 0}), nullptr);
  try {
    map.At({3, -4});
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "tile (3, -4) is not in the map");
  }
  // Reserving makes room but must not add entries.
  map.Reserve(1000);
  EXPECT_TRUE(map.empty());
  map.Set({3, -4}, Tile(3, -4));
  EXPECT_EQ(map.At({3, -4}).z, -4);
}

}  // namespace
}  // namespace orbwander
