/*
 * Paints a board of raised tiles, a rolling marble and turning gems onto a canvas, back to front
 * and without a depth buffer. Project maps tile coordinates and height to pixels, and HeightAt
 * tells where a piece stands on a sloped tile. Heights and textures are set first; DrawTiles then
 * lays the ground and DrawPieces goes on top, repainting the tiles that should hide a piece. Both
 * should get the same highlights, or repainted tiles would change their look.
 */
#include "Board.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Picture.h"

namespace orbwander::tools {
namespace {

// The view looks down at 30 degrees: a 2:1 projection of the tile grid.
constexpr double kSinElevation = 0.5;
const double kCosElevation = std::sqrt(1.0 - kSinElevation * kSinElevation);

// Fixed light for each visible face, so that the edges of a block show even where its textures are
// alike.
constexpr double kTopLight = 1.0;
constexpr double kRightLight = 0.80;
constexpr double kLeftLight = 0.62;

// A height unit in tiles (a tile is hw * sqrt(2) pixels wide, a unit kLevel pixels tall on
// screen, which is cos(elevation) of its true length), and the sun the tops are lit by.
const double kHeightInTiles = Board::kLevel / kCosElevation / (Board::kHalfWidth * std::numbers::sqrt2);

const Color kGold = Color::Rgb(255, 200, 64);
const Color kGoldDark = Color::Rgb(196, 122, 26);

// Both helpers drop the alpha they are given and return an opaque colour.
Color Lit(const Color& c, double light) { return {c.r * light, c.g * light, c.b * light, 1.0}; }
Color Tinted(const Color& c, const Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, 1.0}; }

// Used in two frames: tile axes with y up for the light on tiles, and screen axes with y down and
// z towards the viewer for the marble.
struct Vec3 {
  double x, y, z;
};
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The vector must not be zero, or the division yields no direction.
Vec3 Normalised(const Vec3& v) {
  const double l = std::sqrt(Dot(v, v));
  return {v.x / l, v.y / l, v.z / l};
}

// In tile axes: ground that falls towards -x or -z turns to the sun and gets brighter.
const Vec3 kSun = Normalised({-0.4, 1.0, -0.3});

// The marble's radius on screen: a tile's side is hw * sqrt(2) pixels long in the plane.
double MarbleRadiusPixels() { return Board::kMarbleRadius * Board::kHalfWidth * std::numbers::sqrt2; }

// Drawn as a polygon of 24 sides, enough for the small soft shadows it serves.
void FillEllipse(Canvas& canvas, Point centre, double rx, double ry, const Color& color) {
  std::vector<Point> corners;
  constexpr int kSides = 24;
  for (int i = 0; i < kSides; ++i) {
    const double a = 2 * std::numbers::pi * i / kSides;
    corners.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  FillConvex(canvas, corners, [&](Point) { return color; });
}

}  // namespace

// Shades the disc as a sphere seen straight on. The spin is a row-major rotation matrix from the
// ball's frame to the screen's; it must stay a pure rotation, because its transpose is used as its
// inverse.
void PaintMarble(Canvas& canvas, const Picture& glass, Point centre, double radius, const std::array<double, 9>& spin) {
  // Negative y is up on screen, so the light comes from the upper left and in front.
  const Vec3 light = Normalised({-0.5, -0.75, 0.6});
  // Halfway between the light and the viewer at (0, 0, 1); the highlight peaks where the surface
  // faces this way.
  const Vec3 half = Normalised({light.x, light.y, light.z + 1.0});
  const auto& m = spin;
  FillDisc(canvas, centre, radius, [&](Point p) {
    const double nx = (p.x - centre.x) / radius, ny = (p.y - centre.y) / radius;
    // Depth of the sphere's surface: 1 at the centre, 0 at the rim. The maximum guards the root
    // against points a little outside the rim.
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    // Into the ball's own frame: the transpose undoes its turn.
    const double bx = m[0] * nx + m[3] * ny + m[6] * nz;
    const double by = m[1] * nx + m[4] * ny + m[7] * nz;
    const double bz = m[2] * nx + m[5] * ny + m[8] * nz;
    // Longitude and latitude as texture coordinates: a point with bx = 0 and bz = 1 gives u = 0.5,
    // and by from 1 to -1 runs v from 0 to 1. The clamp matters because rounding can push by just
    // past 1, where acos has no value.
    const double u = std::atan2(bx, bz) / (2 * std::numbers::pi) + 0.5;
    const double v = std::acos(std::clamp(by, -1.0, 1.0)) / std::numbers::pi;
    const Color c = glass.Sample(u, v, true);
    const Vec3 n{nx, ny, nz};
    const double diffuse = 0.35 + 0.65 * std::max(0.0, Dot(n, light));
    // The high power keeps the spot small: at a cosine of 0.9 only about 0.015 is left. It is
    // added equally to all channels, so the spot is white whatever the glass.
    const double shine = std::pow(std::max(0.0, Dot(n, half)), 40.0) * 0.85;
    return Color{c.r * diffuse + shine, c.g * diffuse + shine, c.b * diffuse + shine, 1.0};
  });
}

void PaintGem(Canvas& canvas, Point centre, double size, double turn) {
  const double s = size;
  // A glow that fades with the square of the distance: alpha 0.35 in the middle, about 0.09
  // halfway out, 0 at the edge.
  FillDisc(canvas, centre, 22 * s, [&](Point p) {
    const double d = std::hypot(p.x - centre.x, p.y - centre.y) / (22 * s);
    return kGold.WithAlpha(0.35 * (1 - d) * (1 - d));
  });
  // Turning about its upright axis: the two halves narrow and swap light as it turns.
  const double width = (10 * std::abs(std::cos(turn)) + 4) * s;
  const double tall = 15 * s;
  const Point top{centre.x, centre.y - tall}, bottom{centre.x, centre.y + tall};
  const Point left{centre.x - width, centre.y}, right{centre.x + width, centre.y};
  // Changes at each half turn, when the gem is at its widest, 14 pixels either side at size 1; at
  // a quarter turn it narrows to 4 and never vanishes.
  const bool front = std::sin(turn) >= 0;
  FillConvex(canvas, {top, centre, bottom, left}, [&](Point) { return front ? kGold : kGoldDark; });
  FillConvex(canvas, {top, right, bottom, centre}, [&](Point) { return front ? kGoldDark : kGold; });
}

// Moves the marble and turns it as if it rolled there in a straight line without slipping. Heights
// are ignored, so a bent path needs one call per straight piece.
void Marble::RollTo(double toX, double toZ) {
  const double dx = toX - x, dz = toZ - z;
  x = toX;
  z = toZ;
  // The way on screen, then in the tilted ground plane (screen axes: x right, y down, z out).
  const double sx = (dx - dz) * Board::kHalfWidth;
  const double sy = (dx + dz) * Board::kHalfHeight;
  // Unit axes of the ground as seen on screen: to the right, and away from the viewer, which is up
  // the screen and into it.
  const Vec3 across{1, 0, 0};
  const Vec3 away{0, -kSinElevation, -kCosElevation};
  // Undoes the foreshortening: a screen move of 10 pixels up is 20 along the ground, since half of
  // that shows.
  const double a = sx, b = -sy / kSinElevation;
  const Vec3 way{across.x * a + away.x * b, across.y * a + away.y * b, across.z * a + away.z * b};
  const double length = std::sqrt(Dot(way, way));
  // The position is already set; without a move there is no axis to normalise, so the spin stays.
  if (length < 1e-9) return;
  // The ground's normal. Crossing it with the way gives the axis about which the top of the ball
  // moves forwards.
  const Vec3 up{0, -kCosElevation, kSinElevation};
  const Vec3 axis = Normalised(Cross(up, way));
  // Rolling without slipping: the arc equals the distance, so one circumference makes a full turn.
  const double angle = length / MarbleRadiusPixels();
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  // Rotation by the angle about the axis, row by row (Rodrigues' formula).
  const std::array<double, 9> turn{
      t * axis.x * axis.x + c,          t * axis.x * axis.y - s * axis.z, t * axis.x * axis.z + s * axis.y,
      t * axis.x * axis.y + s * axis.z, t * axis.y * axis.y + c,          t * axis.y * axis.z - s * axis.x,
      t * axis.x * axis.z - s * axis.y, t * axis.y * axis.z + s * axis.x, t * axis.z * axis.z + c};
  // The new turn multiplies from the left because its axis is in screen directions and it follows
  // all earlier turns. The product needs its own array, as every entry reads the old spin.
  std::array<double, 9> next{};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) {
      for (int m = 0; m < 3; ++m) next[r * 3 + k] += turn[r * 3 + m] * spin[m * 3 + k];
    }
  }
  spin = next;
}

Board::Board(const BoardArt& art, Point origin) : art_(art), origin_(origin) {}

void Board::SetHeight(int column, int row, double height) { corners_[Index(column, row)].fill(height); }

// Corners go round the tile: 0 at (column, row), 1 at +x, 2 at +x and +z, 3 at +z. Positions off
// the board are ignored, and neighbours keep their own corners.
void Board::SetCorner(int column, int row, int corner, double height) {
  if (column < 0 || row < 0 || column >= kColumns || row >= kRows || corner < 0 || corner > 3) return;
  corners_[Index(column, row)][static_cast<std::size_t>(corner)] = height;
}

// The mean of the corners, by which DrawPieces judges whether a tile stands higher than a piece.
double Board::Height(int column, int row) const {
  const Corners& k = corners_[Index(column, row)];
  return (k[0] + k[1] + k[2] + k[3]) / 4;
}
// Clamped because the value indexes the top and wall pictures: 5 becomes 2.
void Board::SetTexture(int column, int row, int texture) { textures_[Index(column, row)] = std::clamp(texture, 0, 2); }

// Blends the four corners by the position within the tile: with 0, 2, 2, 0 a point a quarter along
// x stands at 0.5. Off the board the height is 0.
double Board::HeightAt(double x, double z) const {
  // Rounds down rather than towards zero, so -0.5 becomes -1 and is refused instead of landing in
  // tile 0.
  const int c = static_cast<int>(std::floor(x)), r = static_cast<int>(std::floor(z));
  if (c < 0 || r < 0 || c >= kColumns || r >= kRows) return 0.0;
  const Corners& k = corners_[Index(c, r)];
  const double u = x - c, v = z - r;
  return (k[0] * (1 - u) + k[1] * u) * (1 - v) + (k[3] * (1 - u) + k[2] * u) * v;
}

// One tile along x goes right and down, one along z goes left and down, and height lifts the point
// straight up.
Point Board::Project(double x, double z, double height) const {
  return {origin_.x + (x - z) * kHalfWidth, origin_.y + (x + z) * kHalfHeight - height * kLevel};
}

// Paints both visible sides down to kBottom, then the top. A highlight swaps the pictures and adds
// its tint; otherwise the white tint changes nothing.
void Board::DrawTile(Canvas& canvas, int column, int row, const Highlight* highlight) const {
  const Corners& k = corners_[Index(column, row)];
  const double c = column, r = row;
  const Picture& top = highlight ? *art_.highlightTop : *art_.tops[textures_[Index(column, row)]];
  const Picture& wall = highlight ? *art_.highlightWall : *art_.walls[textures_[Index(column, row)]];
  const Color tint = highlight ? highlight->tint : Color{1, 1, 1, 1};

  // The side facing +x (lower right on screen), under the corners 1 and 2.
  const Point east = Project(c + 1, r, k[1]);
  FillConvex(
      canvas, {east, Project(c + 1, r + 1, k[2]), Project(c + 1, r + 1, kBottom), Project(c + 1, r, kBottom)},
      [&](Point p) {
        // Along the edge from corner 1 to corner 2, x falls by kHalfWidth, so this runs from 0 to
        // 1.
        const double along = (p.x - east.x) / -kHalfWidth;
        const double edge = k[1] + (k[2] - k[1]) * along;
        // Depth below the slanted top edge, in height units. Subtracting the edge again below
        // leaves minus the absolute height, so the wall pattern lines up between tiles of
        // different heights: with an edge at 3, a point 1 below it is at height 2 and samples v =
        // -1.
        const double down = (p.y - east.y - along * kHalfHeight) / kLevel + (edge - k[1]);
        return Lit(Tinted(wall.Sample(along, (down - edge) * 0.5, true), tint), kRightLight);
      },
      0.5);
  // The side facing +z (lower left on screen), under the corners 3 and 2.
  const Point south = Project(c, r + 1, k[3]);
  FillConvex(
      canvas, {south, Project(c + 1, r + 1, k[2]), Project(c + 1, r + 1, kBottom), Project(c, r + 1, kBottom)},
      [&](Point p) {
        // The same mapping as on the other side, except that x grows from corner 3 to corner 2.
        const double along = (p.x - south.x) / kHalfWidth;
        const double edge = k[3] + (k[2] - k[3]) * along;
        const double down = (p.y - south.y - along * kHalfHeight) / kLevel + (edge - k[3]);
        return Lit(Tinted(wall.Sample(along, (down - edge) * 0.5, true), tint), kLeftLight);
      },
      0.5);
  // The top as two triangles, each mapped on its own so a sloped tile keeps its texture.
  struct Corner {
    double u, v, h;
  };
  const Corner corner[4] = {{0, 0, k[0]}, {1, 0, k[1]}, {1, 1, k[2]}, {0, 1, k[3]}};
  // The halves share the diagonal from corner 0 to corner 2.
  const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& half : halves) {
    const Corner& a = corner[half[0]];
    const Corner& b = corner[half[1]];
    const Corner& d = corner[half[2]];
    const Point pa = Project(c + a.u, r + a.v, a.h), pb = Project(c + b.u, r + b.v, b.h),
                pd = Project(c + d.u, r + d.v, d.h);
    // Light from the triangle's slope: the ground's normal from two edges in tile units.
    const Vec3 e1{b.u - a.u, (b.h - a.h) * kHeightInTiles, b.v - a.v};
    const Vec3 e2{d.u - a.u, (d.h - a.h) * kHeightInTiles, d.v - a.v};
    Vec3 n = Normalised(Cross(e2, e1));
    if (n.y < 0) n = {-n.x, -n.y, -n.z};
    // Divided by what level ground receives, so a flat tile gets exactly 1.0. Slopes turned from
    // the sun sink towards 0.55; those facing it are capped at 1.15 below.
    const double light = kTopLight * (0.55 + 0.45 * std::max(0.0, Dot(n, kSun)) / Dot({0, 1, 0}, kSun));
    const double det = (pb.x - pa.x) * (pd.y - pa.y) - (pd.x - pa.x) * (pb.y - pa.y);
    // A slope seen edge-on covers no area and would divide by zero.
    if (std::abs(det) < 1e-9) continue;
    FillConvex(
        canvas, {pa, pb, pd},
        [&](Point p) {
          // Solves for the point's shares along the two edges from pa: at pb, s is 1 and t is 0.
          // The same shares then blend the texture coordinates.
          const double s = ((p.x - pa.x) * (pd.y - pa.y) - (pd.x - pa.x) * (p.y - pa.y)) / det;
          const double t = ((pb.x - pa.x) * (p.y - pa.y) - (p.x - pa.x) * (pb.y - pa.y)) / det;
          const double u = a.u + (b.u - a.u) * s + (d.u - a.u) * t;
          const double v = a.v + (b.v - a.v) * s + (d.v - a.v) * t;
          return Lit(Tinted(top.Sample(u, v, true), tint), std::min(light, 1.15));
        },
        0.5);
  }
}

void Board::DrawMarble(Canvas& canvas, const Marble& marble) const {
  const double radius = MarbleRadiusPixels();
  const double ground = HeightAt(marble.x, marble.z);
  const Point foot = Project(marble.x, marble.z, ground);
  // The shadow goes first and lies a little to the right and down, away from the light in
  // PaintMarble.
  FillEllipse(canvas, {foot.x + 3, foot.y + 1}, radius * 0.95, radius * 0.5, {0.0, 0.0, 0.0, 0.35});
  // The centre is one radius above the ground, which the tilted view shortens by the cosine.
  PaintMarble(canvas, *art_.marble, {foot.x, foot.y - radius * kCosElevation}, radius, marble.spin);
}

void Board::DrawTarget(Canvas& canvas, const Target& target) const {
  if (target.scale <= 0.01) return;
  const double ground = HeightAt(target.x, target.z);
  const Point foot = Project(target.x, target.z, ground);
  const double s = target.scale;
  FillEllipse(canvas, {foot.x, foot.y}, 10 * s, 5 * s, {0.0, 0.0, 0.0, 0.3});
  // At scale 1 the gem's middle is 24 pixels up and its tip 15 below that, so it hovers 9 pixels
  // over its shadow.
  PaintGem(canvas, {foot.x, foot.y - 24 * s}, s, target.turn);
}

namespace {

// The first match wins. The pointer leads into the caller's list, so that must not change while it
// is in use.
const Highlight* HighlightOf(const std::vector<Highlight>& highlights, int column, int row) {
  for (const Highlight& h : highlights) {
    if (h.column == column && h.row == row) return &h;
  }
  return nullptr;
}

}  // namespace

void Board::DrawTiles(Canvas& canvas, const std::vector<Highlight>& highlights) const {
  // Walks the diagonals of equal column + row from the far corner to the near one, so nearer tiles
  // cover those behind.
  for (int sum = 0; sum <= kColumns + kRows - 2; ++sum) {
    for (int c = 0; c < kColumns; ++c) {
      const int r = sum - c;
      if (r >= 0 && r < kRows) DrawTile(canvas, c, r, HighlightOf(highlights, c, r));
    }
  }
}

// Expects the tiles on the canvas already.
void Board::DrawPieces(Canvas& canvas, const std::vector<Highlight>& highlights, const std::vector<Target>& targets,
                       const Marble* marble) const {
  // Marble and targets stand on the tiles; a higher tile in front of one is painted again over it.
  struct Piece {
    double depth;
    // Null stands for the marble.
    const Target* target;
  };
  std::vector<Piece> pieces;
  for (const Target& t : targets) pieces.push_back({t.x + t.z, &t});
  if (marble) pieces.push_back({marble->x + marble->z, nullptr});
  // Farther pieces first. On equal depth the order of insertion holds, so the marble, added last,
  // covers a gem.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.depth < b.depth; });
  for (const Piece& piece : pieces) {
    const double x = piece.target ? piece.target->x : marble->x;
    const double z = piece.target ? piece.target->z : marble->z;
    if (piece.target) {
      DrawTarget(canvas, *piece.target);
    } else {
      DrawMarble(canvas, *marble);
    }
    const int column = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(z));
    const double base = HeightAt(x, z);
    // Starts one diagonal in front of the piece's tile and goes nearer, keeping the order of
    // DrawTiles.
    for (int sum = column + row + 1; sum <= kColumns + kRows - 2; ++sum) {
      // Only tiles close by are considered: for a piece in column 4, columns 3 to 6, and rows
      // likewise.
      for (int c = std::max(0, column - 1); c < std::min(kColumns, column + 3); ++c) {
        const int r = sum - c;
        // The small margin keeps level neighbours from being painted over the piece through
        // rounding.
        if (r < std::max(0, row - 1) || r >= std::min(kRows, row + 3) || Height(c, r) <= base + 1e-6) continue;
        DrawTile(canvas, c, r, HighlightOf(highlights, c, r));
      }
    }
  }
}

}  // namespace orbwander::tools
