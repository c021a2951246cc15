// The text designs as maps: heights, slopes that meet their ends without a step, pieces in
// reading order, and a clear error for each kind of broken design.
#include <gtest/gtest.h>

#include <string>

#include "LevelGrid.h"
#include "terrain/TileKey.h"
#include "terrain/VornMap.h"

namespace orbwander::tools {
namespace {

LevelDesign Design(std::vector<std::string> terrain, std::vector<std::string> pieces) {
  return LevelDesign{4, std::move(terrain), std::move(pieces), {"Ttetrahedron", "Bblue"}, {}};
}

TEST(LevelGrid, DrawsHeightsHolesAndPiecesInReadingOrder) {
  const auto map = BuildLevel(Design({". 4", "..9"}, {"T.S", "B.T"}));
  EXPECT_EQ(map->id, "level4");
  EXPECT_EQ(map->startx, 2);
  EXPECT_EQ(map->startz, 0);
  ASSERT_EQ(map->tiles->size(), 5u);
  EXPECT_FALSE(map->map.Contains(TileKey{1, 0}));
  EXPECT_FLOAT_EQ(map->Get(TileKey{0, 0})->c, 1.0f);
  EXPECT_FLOAT_EQ(map->Get(TileKey{2, 0})->se, 2.0f);
  EXPECT_FLOAT_EQ(map->Get(TileKey{2, 1})->nw, 4.5f);
  EXPECT_EQ(map->Get(TileKey{0, 0})->tex_tile, "tile-red");
  EXPECT_EQ(map->Get(TileKey{2, 0})->tex_tile, "tile-grey");

  // Row by row from the north-west corner; the start is not a target.
  ASSERT_EQ(map->targets->size(), 3u);
  const auto& t = *map->targets;
  EXPECT_EQ(t[0]->type, "tetrahedron");
  EXPECT_EQ(t[0]->x, 0);
  EXPECT_EQ(t[0]->z, 0);
  EXPECT_EQ(t[1]->type, "blue");
  EXPECT_EQ(t[1]->x, 0);
  EXPECT_EQ(t[1]->z, 1);
  EXPECT_EQ(t[2]->type, "tetrahedron");
  EXPECT_EQ(t[2]->x, 2);
  EXPECT_EQ(t[2]->z, 1);
}

// Slopes share their edge heights with their neighbours, so nothing stands out as a step.
TEST(LevelGrid, SlopesRunEvenlyBetweenTheirEnds) {
  const auto map = BuildLevel(Design({".>>>>6", "......"}, {"......", "S....."}));
  // From height 1 at x 0 to height 3 at x 5 over four tiles: half a unit per tile.
  for (int x = 1; x <= 4; ++x) {
    const auto tile = map->Get(TileKey{x, 0});
    EXPECT_FLOAT_EQ(tile->nw, 1.0f + 0.5f * static_cast<float>(x - 1)) << x;
    EXPECT_FLOAT_EQ(tile->sw, tile->nw) << x;
    EXPECT_FLOAT_EQ(tile->ne, tile->nw + 0.5f) << x;
    EXPECT_FLOAT_EQ(tile->se, tile->ne) << x;
    EXPECT_FLOAT_EQ(tile->c, tile->nw + 0.25f) << x;
    EXPECT_EQ(tile->tex_tile, "tile-orange");
  }
}

TEST(LevelGrid, SouthSlopesGoFromTheirNorthEndToTheirSouthEnd) {
  const auto map = BuildLevel(Design({"6.", "v.", "v.", ".."}, {".S", "..", "..", ".."}));
  const auto top = map->Get(TileKey{0, 1});
  const auto bottom = map->Get(TileKey{0, 2});
  EXPECT_FLOAT_EQ(top->nw, 3.0f);
  EXPECT_FLOAT_EQ(top->sw, 2.0f);
  EXPECT_FLOAT_EQ(bottom->ne, 2.0f);
  EXPECT_FLOAT_EQ(bottom->se, 1.0f);
}

struct BrokenCase {
  const char* name;
  std::vector<std::string> terrain;
  std::vector<std::string> pieces;
  const char* says;
};

class BrokenDesign : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDesign, FailsNamingTheProblem) {
  const BrokenCase& c = GetParam();
  try {
    BuildLevel(Design(c.terrain, c.pieces));
    FAIL() << "built";
  } catch (const DesignError& e) {
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("level 4: ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    LevelGrid, BrokenDesign,
    testing::Values(BrokenCase{"ragged", {"...", ".."}, {}, "terrain row 1 differs"},
                    BrokenCase{"noStart", {"..."}, {".T."}, "no start"},
                    BrokenCase{"twoStarts", {"..."}, {"S.S"}, "a second start at x 2, z 0"},
                    BrokenCase{"pieceOverHole", {". ."}, {"ST."}, "piece 'T' over a hole at x 1, z 0"},
                    BrokenCase{"unknownPiece", {"..."}, {"SQ."}, "piece 'Q' not in the legend"},
                    BrokenCase{"unknownTerrain", {".#."}, {"S.."}, "unknown terrain character '#' at x 1"},
                    BrokenCase{"slopeIntoHole", {".>> "}, {"S..."}, "a slope needs flat ground at its end"},
                    BrokenCase{"piecesShape", {"..."}, {"S.", ".."}, "pieces and terrain differ"}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

}  // namespace
}  // namespace orbwander::tools
