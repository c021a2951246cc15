// The newcomer's reading of the ground: where it can roll and where it aims next.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NewcomerRoute.h"
#include "terrain/VornMap.h"

namespace orbwander::test {
namespace {

using app::NewcomerRoute;

// A map drawn as rows of text (row r is z = r, column c is x = c): '1'..'9' a flat tile at that
// height, 'h' a flat tile at 1.5, ' ' a hole, '>' a slope from height 1 on its west edge to 2 on its east edge.
VornMap Drawn(const std::vector<std::string>& rows) {
  VornMap map;
  for (std::size_t z = 0; z < rows.size(); ++z) {
    for (std::size_t x = 0; x < rows[z].size(); ++x) {
      const char c = rows[z][x];
      if (c == ' ') continue;
      const auto key = TileKey{static_cast<std::int64_t>(x), static_cast<std::int64_t>(z)};
      auto tile = std::make_shared<VornTile>(key.x, key.z, c == '>' || c == 'h' ? 1.5f : static_cast<float>(c - '0'));
      if (c == '>') {
        tile->nw = tile->sw = 1.0f;
        tile->ne = tile->se = 2.0f;
      }
      map.map.Set(key, tile);
    }
  }
  return map;
}

struct Case {
  const char* what;
  std::vector<std::string> rows;
  glm::vec2 from;
  glm::vec2 to;
  std::optional<float> length;  // none: cannot be rolled there
};

class RouteCases : public ::testing::TestWithParam<Case> {};

TEST_P(RouteCases, FindsTheWayAPersonWouldSee) {
  const Case& c = GetParam();
  const VornMap map = Drawn(c.rows);
  const auto length = NewcomerRoute::Length(map, c.from, c.to);
  ASSERT_EQ(length.has_value(), c.length.has_value()) << c.what;
  if (c.length) {
    EXPECT_NEAR(*length, *c.length, 1e-3f) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ground, RouteCases,
    ::testing::Values(Case{"flat ground: straight along the row", {"11111"}, {0, 0}, {4, 0}, 4.0f},
                      Case{"a block two high is walked round", {"111", "121", "111"}, {1, 0}, {1, 2}, 4.0f},
                      Case{"a step of one up is a wall", {"12"}, {0, 0}, {1, 0}, std::nullopt},
                      Case{"even half a unit up is a wall where no slope leads", {"1h"}, {0, 0}, {1, 0}, std::nullopt},
                      Case{"a drop is rolled down", {"21"}, {0, 0}, {1, 0}, 1.0f},
                      Case{"a slope climbs to the higher ground", {"1>2"}, {0, 0}, {2, 0}, 2.0f},
                      Case{"a slope is rolled down too", {"1>2"}, {2, 0}, {0, 0}, 2.0f},
                      Case{"a slope leads up only from its low edge", {"2>1"}, {2, 0}, {0, 0}, std::nullopt},
                      Case{"a hole across the way cuts it", {"11 11"}, {0, 0}, {4, 0}, std::nullopt},
                      Case{"a hole in the way is rolled round", {"111", "1 1", "111"}, {1, 0}, {1, 2}, 4.0f},
                      Case{"a goal off the ground cannot be reached", {"111"}, {0, 0}, {5, 0}, std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& param) { return "case" + std::to_string(param.index); });

TEST(NewcomerRoute, AimsAtTheCornerOfABendNotAcrossTheHole) {
  const VornMap map = Drawn({
      "11111",
      "    1",
      "    1",
  });
  const auto aim = NewcomerRoute::NextAim(map, {0, 0}, {4, 2});
  ASSERT_TRUE(aim.has_value());
  EXPECT_FLOAT_EQ(aim->x, 4.0f);
  EXPECT_FLOAT_EQ(aim->y, 0.0f);
  // From the corner the goal is in sight.
  const auto next = NewcomerRoute::NextAim(map, {4, 0}, {4, 2});
  ASSERT_TRUE(next.has_value());
  EXPECT_FLOAT_EQ(next->y, 2.0f);
}

TEST(NewcomerRoute, AimsStraightAtAGoalInOpenGround) {
  const VornMap map = Drawn({"1111", "1111", "1111"});
  const auto aim = NewcomerRoute::NextAim(map, {0, 0}, {3, 2});
  ASSERT_TRUE(aim.has_value());
  EXPECT_FLOAT_EQ(aim->x, 3.0f);
  EXPECT_FLOAT_EQ(aim->y, 2.0f);
}

}  // namespace
}  // namespace orbwander::test
