#pragma once

#include <vector>

#include "engine/scene/Math.h"

namespace engine {

// The sky is a grid of cells over the screen at the far plane, coloured per corner by how far
// the view ray through it points up. More than kBelow under the horizon the sky is one colour,
// the one the frame is cleared to, so only cells with a corner above that need drawing.
struct SkyGrid {
  static constexpr int kColumns = 8;
  static constexpr int kRows = 24;
  static constexpr int kCells = kColumns * kRows;
  static constexpr int kVerticesPerCell = 6;
  // How far down (as the ray's upward part) the sky's gradient reaches below the horizon: a
  // band of haze where far fogged ground ends. Every pixel of its cells costs a depth test,
  // so it stays narrow (a band reaching 0.35 down cost a tenth of a frame).
  static constexpr float kBelow = 0.12f;

  // Cells are numbered row by row from the bottom left of the screen, as the sky program
  // numbers them; a run is first cell and count.
  struct Run {
    int first = 0;
    int count = 0;
  };
  // How far the ray through a corner (column 0..kColumns, row 0..kRows) points up: the same
  // sum the sky program does.
  static float Up(const Matrix4& inverseViewProjection, int column, int row);
  // The runs of cells that have a corner above the horizon.
  static std::vector<Run> CellsAboveHorizon(const Matrix4& inverseViewProjection);
  // The runs of cells with a corner above `lowest` and none above `highest` (both as Up).
  static std::vector<Run> CellsReaching(const Matrix4& inverseViewProjection, float lowest, float highest);
};

}  // namespace engine
