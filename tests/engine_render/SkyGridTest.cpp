/*
 * Checks which cells of the sky grid are drawn for a given view. Each view is turned into an
 * inverse view-projection matrix, CellsAboveHorizon returns runs of consecutive cell numbers, and
 * these are compared with the horizon's expected place. The last test compares the grid's
 * constants with the text of the sky's vertex shader.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>

#include "engine/render/ShaderSource.h"
#include "engine/render/SkyGrid.h"

using namespace engine;

namespace {

// up must not be parallel to forward, or lookAt has no sideways direction; the straight up and
// down views therefore pass +z.
Matrix4 InverseViewProjection(const Vector3& forward, const Vector3& up) {
  const Matrix4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 48.0f);
  return glm::inverse(projection * glm::lookAt(Vector3(5, 3, 5), Vector3(5, 3, 5) + forward, up));
}

int CellsIn(const std::vector<SkyGrid::Run>& runs) {
  int cells = 0;
  for (const auto& run : runs) cells += run.count;
  return cells;
}

// Cells are numbered row by row from the bottom, so the upper half is one run that ends at the
// last cell.
TEST(SkyGrid, ALevelViewDrawsOnlyTheUpperHalf) {
  const auto runs = SkyGrid::CellsAboveHorizon(InverseViewProjection({0, 0, 1}, {0, 1, 0}));
  ASSERT_EQ(runs.size(), 1u) << "the rows above the middle, one after another";
  const int middleRow = SkyGrid::kRows / 2;
  // The row whose top edge lies on the horizon may go either way.
  EXPECT_GE(runs[0].first, (middleRow - 1) * SkyGrid::kColumns);
  EXPECT_LE(runs[0].first, middleRow * SkyGrid::kColumns);
  EXPECT_EQ(runs[0].first + runs[0].count, SkyGrid::kCells);
}

TEST(SkyGrid, LookingDownDrawsNothingAndLookingUpEverything) {
  EXPECT_TRUE(SkyGrid::CellsAboveHorizon(InverseViewProjection({0, -1, 0}, {0, 0, 1})).empty());
  const auto up = SkyGrid::CellsAboveHorizon(InverseViewProjection({0, 1, 0}, {0, 0, 1}));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].first, 0);
  EXPECT_EQ(up[0].count, SkyGrid::kCells);
}

TEST(SkyGrid, ATiltedHorizonKeepsEveryCellThatReachesAboveIt) {
  // Rolled a little and looking slightly down: the horizon crosses the grid at a slant.
  const Matrix4 inverse =
      InverseViewProjection(glm::normalize(Vector3(0.2f, -0.15f, 1)), glm::normalize(Vector3(0.4f, 1, 0)));
  const auto runs = SkyGrid::CellsAboveHorizon(inverse);
  EXPECT_GT(runs.size(), 1u) << "a slanted horizon starts at another column in each row";
  // Spreads the runs out to one flag per cell, so that skipped cells can be checked as well as
  // drawn ones.
  std::vector<bool> drawn(SkyGrid::kCells, false);
  for (const auto& run : runs) {
    for (int cell = run.first; cell < run.first + run.count; ++cell) drawn[static_cast<std::size_t>(cell)] = true;
  }
  int skipped = 0;
  for (int cell = 0; cell < SkyGrid::kCells; ++cell) {
    const int row = cell / SkyGrid::kColumns, column = cell % SkyGrid::kColumns;
    // A cell must be drawn exactly when its highest corner is above the horizon, so one corner at
    // 0.1 is enough. Only the sign counts, which makes -1 a sufficient start.
    float highest = -1;
    for (int dy : {0, 1}) {
      for (int dx : {0, 1}) highest = std::max(highest, SkyGrid::Up(inverse, column + dx, row + dy));
    }
    EXPECT_EQ(drawn[static_cast<std::size_t>(cell)], highest > 0) << "cell " << cell << " reaches " << highest;
    skipped += drawn[static_cast<std::size_t>(cell)] ? 0 : 1;
  }
  EXPECT_GT(skipped, 0);
  EXPECT_LT(skipped, SkyGrid::kCells);
  EXPECT_LT(CellsIn(runs), SkyGrid::kCells);
}

TEST(SkyGrid, TheSkyProgramUsesTheSameGrid) {
  const std::string vertex(shader_source::kSky.vertex);
  EXPECT_NE(vertex.find("kColumns = " + std::to_string(SkyGrid::kColumns) + ";"), std::string::npos);
  EXPECT_NE(vertex.find("kRows = " + std::to_string(SkyGrid::kRows) + ";"), std::string::npos);
  // to_string writes six decimals for a floating-point value, so only the first four characters
  // are looked for: 0.250000 would be sought as 0.25.
  EXPECT_NE(vertex.find("kBelow = " + std::to_string(SkyGrid::kBelow).substr(0, 4) + ";"), std::string::npos);
  EXPECT_EQ(kSkyVertexCount, SkyGrid::kCells * SkyGrid::kVerticesPerCell);
}

}  // namespace
