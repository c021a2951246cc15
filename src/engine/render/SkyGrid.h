#pragma once

#include <vector>

#include "engine/scene/Math.h"

namespace engine {

// The sky is a grid of cells over the screen at the far plane, coloured per corner by how far
// the view ray through it points up. Below the horizon every corner is the horizon colour,
// the colour the frame is cleared to, so only cells with a corner above it need drawing.
struct SkyGrid {
  static constexpr int kColumns = 4;
  static constexpr int kRows = 24;
  static constexpr int kCells = kColumns * kRows;
  static constexpr int kVerticesPerCell = 6;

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
};

}  // namespace engine
