#include "engine/render/SkyGrid.h"

namespace engine {

float SkyGrid::Up(const Matrix4& inverseViewProjection, int column, int row) {
  const Vector2 p = Vector2(static_cast<float>(column) / kColumns, static_cast<float>(row) / kRows) * 2.0f - 1.0f;
  const Vector4 a = inverseViewProjection * Vector4(p, -1, 1);
  const Vector4 b = inverseViewProjection * Vector4(p, 1, 1);
  return glm::normalize(Vector3(b) / b.w - Vector3(a) / a.w).y;
}

std::vector<SkyGrid::Run> SkyGrid::CellsAboveHorizon(const Matrix4& inverseViewProjection) {
  bool above[kRows + 1][kColumns + 1];
  for (int row = 0; row <= kRows; ++row) {
    for (int column = 0; column <= kColumns; ++column) {
      // Not a number (a broken matrix) counts as above: drawn, as before.
      above[row][column] = !(Up(inverseViewProjection, column, row) <= 0.0f);
    }
  }
  std::vector<Run> runs;
  for (int cell = 0; cell < kCells; ++cell) {
    const int row = cell / kColumns, column = cell % kColumns;
    const bool drawn = above[row][column] || above[row][column + 1] || above[row + 1][column] ||
                       above[row + 1][column + 1];
    if (!drawn) continue;
    if (!runs.empty() && runs.back().first + runs.back().count == cell) {
      ++runs.back().count;
    } else {
      runs.push_back(Run{cell, 1});
    }
  }
  return runs;
}

}  // namespace engine
