/*
 * Checks the maps that VornMap::Random builds from a seed, a size and a number of stamps.
 * ExpectInvariants holds what the tests ask of a successful result in general: a full grid in a
 * fixed order, ten targets, and a start and targets on ground that reads at least 1. The other
 * tests take one aspect each, such as repeatability, bad arguments or the way through a file. One
 * test replays RandomSource with the same seed, which makes the order of the draws part of the
 * tested behaviour.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "terrain/VornMap.h"
#include "terrain/RandomSource.h"
#include "terrain/VornMapFile.h"

namespace orbwander {
namespace {

// The map manager's arguments.
std::unique_ptr<VornMap> Level(std::uint64_t seed) { return VornMap::Random(50, 50, 50, 1.0f, 20, -4, 7, seed); }

// An ASSERT in here leaves only this function; the calling test carries on after it.
void ExpectInvariants(const VornMap& m, std::int32_t xmax, std::int32_t zmax) {
  ASSERT_TRUE(m.tiles.has_value());
  ASSERT_EQ(m.tiles->size(), static_cast<std::size_t>(xmax) * static_cast<std::size_t>(zmax));
  EXPECT_EQ(m.map.size(), m.tiles->size());
  for (std::size_t i = 0; i < m.tiles->size(); ++i) {
    const VornTile& tile = *(*m.tiles)[i];
    // The list runs through z first: with zmax 5, entry 7 is the tile (7 / 5, 7 % 5) = (1, 2).
    ASSERT_EQ(tile.x, static_cast<std::int64_t>(i) / zmax) << i;
    ASSERT_EQ(tile.z, static_cast<std::int64_t>(i) % zmax) << i;
    // Compares addresses: the dictionary must hold the very object in the list, so that a change
    // through one is seen through the other.
    ASSERT_EQ(m.map.Find({tile.x, tile.z}), &tile);
  }
  ASSERT_TRUE(m.targets.has_value());
  ASSERT_TRUE(m.initialVornTarget.has_value());
  ASSERT_EQ(m.initialVornTarget->size(), 10u);
  ASSERT_EQ(*m.targets, *m.initialVornTarget);  // the same objects, in the same order
  for (const auto& target : *m.initialVornTarget) {
    EXPECT_EQ(target->type, "tetrahedron");
    EXPECT_GE(m.GetY(static_cast<float>(target->x), static_cast<float>(target->z)), 1.0f);
  }
  EXPECT_TRUE(m.map.Contains({m.startx, m.startz}));
  EXPECT_GE(m.GetY(static_cast<float>(m.startx), static_cast<float>(m.startz)), 1.0f);
  EXPECT_FALSE(m.id.has_value());
  EXPECT_EQ(m.posx, 0);
  EXPECT_EQ(m.posy, 0);
  EXPECT_EQ(m.posz, 0);
  EXPECT_FALSE(m.fulldraw);
}

TEST(VornMapRandom, GeneratedLevelsKeepTheirInvariants) {
  const std::set<std::pair<std::string, std::string>> pairs = {
      {"tile-red", "wall-white"}, {"tile-grey", "wall-bluelight"}, {"tile-orange", "wall-yellow"}};
  for (const std::uint64_t seed : {1u, 2u, 3u, 42u, 12345u}) {
    const std::unique_ptr<VornMap> m = Level(seed);
    ExpectInvariants(*m, 50, 50);
    for (const auto& tile : *m->tiles) {
      EXPECT_TRUE(pairs.contains({*tile->tex_tile, *tile->tex_wall})) << *tile->tex_tile << " " << *tile->tex_wall;
    }
  }
}

TEST(VornMapRandom, StampsChangeTheTerrain) {
  const std::unique_ptr<VornMap> m = Level(7);
  // Without an effective stamp each centre would keep the ground height and the set would hold one
  // value.
  std::set<float> heights;
  for (const auto& tile : *m->tiles) heights.insert(tile->c);
  EXPECT_GT(heights.size(), 1u);
}

TEST(VornMapRandom, SameSeedSameMap) {
  const std::string a = VornMapFile::Write(*Level(99));
  EXPECT_EQ(a, VornMapFile::Write(*Level(99)));
  EXPECT_NE(a, VornMapFile::Write(*Level(100)));
}

TEST(VornMapRandom, WithoutStampsTheGridStaysFlat) {
  const std::unique_ptr<VornMap> m = VornMap::Random(50, 8, 5, 2.0f, 0, -4, 7, 5);
  // Unequal sides, 8 by 5, would expose a mix-up of xmax and zmax that a square grid hides.
  ExpectInvariants(*m, 8, 5);
  for (const auto& tile : *m->tiles) {
    for (float h : {tile->c, tile->nw, tile->ne, tile->sw, tile->se}) EXPECT_EQ(h, 2.0f);
    EXPECT_EQ(tile->tex_tile, "tile-red");
  }
}

TEST(VornMapRandom, OneTileGridUsesTheEmptyRanges) {
  // Every stamp is the tile (0, 0) with width and depth Next(1, 1) = 1 and height 0.
  const std::unique_ptr<VornMap> m = VornMap::Random(1, 1, 1, 5.0f, 3, 0, 0, 11);
  ExpectInvariants(*m, 1, 1);
  EXPECT_EQ(m->map.At({0, 0}).c, 5.0f);
  // All ten targets share the single tile, so the generator must accept a key more than once
  // instead of searching for a free one.
  for (const auto& target : *m->targets) {
    EXPECT_EQ(target->x, 0);
    EXPECT_EQ(target->z, 0);
  }
}

TEST(VornMapRandom, AStampFollowsItsDraws) {
  // One stamp and no smoothing (size 0); the same seed replayed tells what was drawn.
  constexpr std::int32_t xmax = 12, zmax = 9, minheight = -3, maxheight = 4;
  std::set<int> branches;
  for (std::uint64_t seed = 1; seed < 400 && branches.size() < 3; ++seed) {
    // These draws must stay in the generator's own order: corner x and z, number, width, depth,
    // height. One draw added, dropped or moved in the generator shifts the values after it and
    // this test fails.
    RandomSource replay(seed);
    const std::int32_t a = replay.Next(0, xmax);
    const std::int32_t b = replay.Next(0, zmax);
    const std::int32_t num = replay.Next();
    const std::int32_t w = replay.Next(1, xmax - a);
    const std::int32_t d = replay.Next(1, zmax - b);
    const std::int32_t hgt = replay.Next(minheight, maxheight);
    const int r = num % 7;
    const int branch = r == 5 ? 5 : (r == 4 ? 4 : 0);
    // Only the first seed of each branch builds a map. The loop ends when all three have been
    // seen, and the count after it fails if 399 seeds weren't enough.
    if (branches.contains(branch)) continue;
    branches.insert(branch);

    const std::unique_ptr<VornMap> m = VornMap::Random(0, xmax, zmax, 1.0f, 1, minheight, maxheight, seed);
    // On a flat tile all three branches end flat: r 5 lowers by hgt (raises when hgt is
    // negative), the others raise by hgt.
    const float inside = branch == 5 ? 1.0f - static_cast<float>(hgt) : 1.0f + static_cast<float>(hgt);
    for (const auto& tile : *m->tiles) {
      // The stamp is half open: a 3 and w 2 cover x 3 and 4, not 5.
      const bool stamped = tile->x >= a && tile->x < a + w && tile->z >= b && tile->z < b + d;
      const float expected = stamped ? inside : 1.0f;
      for (float h : {tile->c, tile->nw, tile->ne, tile->sw, tile->se}) {
        ASSERT_EQ(h, expected) << "seed " << seed << " tile " << tile->x << "," << tile->z;
      }
      EXPECT_EQ(tile->tex_tile, stamped ? VornMap::TextureString("tile", num) : "tile-red");
      EXPECT_EQ(tile->tex_wall, stamped ? VornMap::TextureString("wall", num) : "wall-white");
    }
  }
  EXPECT_EQ(branches.size(), 3u);
}

TEST(VornMapRandom, ImpossibleArgumentsFailInsteadOfLooping) {
  // On flat ground of 0.5 no tile can serve as start or target, so a search that only retried
  // would never end.
  try {
    VornMap::Random(10, 10, 10, 0.5f, 0, -4, 7, 1);
    ADD_FAILURE() << "no error for ground below 1";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no tile reads at least 1"), std::string::npos) << error.what();
  }
  EXPECT_THROW(VornMap::Random(10, 0, 10, 1.0f, 0, -4, 7, 1), std::invalid_argument);
  EXPECT_THROW(VornMap::Random(10, 10, -1, 1.0f, 0, -4, 7, 1), std::invalid_argument);
  // The reversed height range comes with one stamp, since a height is drawn for a stamp.
  EXPECT_THROW(VornMap::Random(10, 10, 10, 1.0f, 1, 7, -4, 1), std::invalid_argument);
}

TEST(VornMapRandom, AGeneratedLevelSurvivesItsFile) {
  const std::unique_ptr<VornMap> m = Level(2024);
  const std::string bytes = VornMapFile::Write(*m);
  std::unique_ptr<VornMap> back = VornMapFile::Read(bytes);
  back->Initialize();
  EXPECT_EQ(back->tiles->size(), 2500u);
  EXPECT_EQ(back->startx, m->startx);
  EXPECT_EQ(back->initialVornTarget->size(), 10u);
  // Tiles that went to or below 0 are holes after reading back.
  for (const auto& tile : *back->tiles) EXPECT_TRUE(tile->c > 0.0f || tile->c == -100.0f);
}

}  // namespace
}  // namespace orbwander
