#pragma once

#include <array>
#include <vector>

#include "Canvas.h"
#include "Raster.h"

namespace orbwander::tools {

class Picture;

// The pictures the board is drawn with, all from the packaged textures.
struct BoardArt {
  std::array<const Picture*, 3> tops{};    // tile-red, tile-grey, tile-orange
  std::array<const Picture*, 3> walls{};   // wall-white, wall-bluelight, wall-yellow
  const Picture* highlightTop = nullptr;   // tile-white
  const Picture* highlightWall = nullptr;  // wall-white
  const Picture* marble = nullptr;
};

struct Marble {
  double x = 0.0;  // in tiles, along the columns
  double z = 0.0;  // in tiles, along the rows
  // The marble's turn as a rotation matrix (rows), advanced by Roll.
  std::array<double, 9> spin{1, 0, 0, 0, 1, 0, 0, 0, 1};

  // Rolls to (x, z) without slipping: the ball turns about the axis across its way.
  void RollTo(double toX, double toZ);
};

struct Target {
  double x = 0.0;
  double z = 0.0;
  double turn = 0.0;   // radians about the upright axis
  double scale = 1.0;  // 0 once collected
};

struct Highlight {
  int column = 0;
  int row = 0;
  Color tint;
};

// A glass ball lit from the upper left, its picture turned by `spin` (see Marble).
void PaintMarble(Canvas& canvas, const Picture& glass, Point centre, double radius, const std::array<double, 9>& spin);
// A golden target gem with its glow, `size` 1 about 30 pixels tall, turned by `turn` radians.
void PaintGem(Canvas& canvas, Point centre, double size, double turn);

// A small terrain of square tiles seen from above at an angle, as in play: tile tops, the
// two sides that face the viewer, the marble and the targets, painted back to front.
class Board {
 public:
  static constexpr int kColumns = 7;
  static constexpr int kRows = 6;
  static constexpr double kHalfWidth = 30.0;     // pixels from a tile's centre to its side corner
  static constexpr double kHalfHeight = 15.0;    // pixels from a tile's centre to its front corner
  static constexpr double kLevel = 12.0;         // pixels per height unit
  static constexpr double kBottom = -1.5;        // the height the sides reach down to
  static constexpr double kMarbleRadius = 0.36;  // in tiles

  Board(const BoardArt& art, Point origin);

  // A tile's corners in order: (column, row), (column + 1, row), (column + 1, row + 1),
  // (column, row + 1). A tile is flat when all four are at one height; smoothing slopes them.
  using Corners = std::array<double, 4>;

  void SetHeight(int column, int row, double height);
  void SetCorner(int column, int row, int corner, double height);
  // The height at the tile's centre: the mean of its corners.
  double Height(int column, int row) const;
  void SetTexture(int column, int row, int texture);
  // The height of the ground under a point (in tiles); 0 off the board.
  double HeightAt(double x, double z) const;
  // Where a point of the board (in tiles, with a height) is on screen.
  Point Project(double x, double z, double height) const;

  // The tiles alone, then what stands on them; split so that the tiles can be drawn once
  // and reused while only the marble and the targets move.
  void DrawTiles(Canvas& canvas, const std::vector<Highlight>& highlights) const;
  void DrawPieces(Canvas& canvas, const std::vector<Highlight>& highlights, const std::vector<Target>& targets,
                  const Marble* marble) const;
  // The tiles' shape, for telling whether their picture changed.
  const std::array<Corners, kColumns * kRows>& corners() const { return corners_; }

 private:
  void DrawTile(Canvas& canvas, int column, int row, const Highlight* highlight) const;
  void DrawMarble(Canvas& canvas, const Marble& marble) const;
  void DrawTarget(Canvas& canvas, const Target& target) const;
  static std::size_t Index(int column, int row) { return static_cast<std::size_t>(row * kColumns + column); }

  BoardArt art_;
  Point origin_;
  std::array<Corners, kColumns * kRows> corners_{};
  std::array<int, kColumns * kRows> textures_{};
};

}  // namespace orbwander::tools
