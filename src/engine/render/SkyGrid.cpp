/*
 * Works out which cells of the sky grid need drawing. Each grid corner gets the upward part of its
 * view ray, cells are chosen by their four corners, and neighbours in number are joined into runs.
 */
#include "engine/render/SkyGrid.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace engine {

float SkyGrid::Up(const Matrix4& inverseViewProjection, int column, int row) {
  // Maps grid steps to -1..1: column 0 gives -1, column 4 of 8 gives 0, column 8 gives 1.
  const Vector2 p = Vector2(static_cast<float>(column) / kColumns, static_cast<float>(row) / kRows) * 2.0f - 1.0f;
  const Vector4 a = inverseViewProjection * Vector4(p, -1, 1);
  const Vector4 b = inverseViewProjection * Vector4(p, 1, 1);
  // Both points need their own divide by w before subtracting; the difference runs from the near
  // plane to the far one.
  return glm::normalize(Vector3(b) / b.w - Vector3(a) / a.w).y;
}

std::vector<SkyGrid::Run> SkyGrid::CellsAboveHorizon(const Matrix4& inverseViewProjection) {
  return CellsReaching(inverseViewProjection, 0.0f, std::numeric_limits<float>::infinity());
}

std::vector<SkyGrid::Run> SkyGrid::CellsReaching(const Matrix4& inverseViewProjection, float lowest, float highest) {
  // Corners outnumber cells by one each way; neighbouring cells share them, so each is computed
  // once.
  float up[kRows + 1][kColumns + 1];
  for (int row = 0; row <= kRows; ++row) {
    for (int column = 0; column <= kColumns; ++column) up[row][column] = Up(inverseViewProjection, column, row);
  }
  std::vector<Run> runs;
  for (int cell = 0; cell < kCells; ++cell) {
    const int row = cell / kColumns, column = cell % kColumns;
    const float corners[4] = {up[row][column], up[row][column + 1], up[row + 1][column], up[row + 1][column + 1]};
    // Not a number (a broken matrix) counts as above the lowest and not above the highest.
    const bool reaches = std::any_of(std::begin(corners), std::end(corners), [&](float u) { return !(u <= lowest); });
    const bool beyond = std::any_of(std::begin(corners), std::end(corners), [&](float u) { return u > highest; });
    if (!reaches || beyond) continue;
    // Runs may cross rows: cells 7 and 8 end one row and start the next, yet form one run.
    if (!runs.empty() && runs.back().first + runs.back().count == cell) {
      ++runs.back().count;
    } else {
      runs.push_back(Run{cell, 1});
    }
  }
  return runs;
}

}  // namespace engine
