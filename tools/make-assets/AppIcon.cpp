#include "AppIcon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Canvas.h"
#include "Sdf.h"

namespace orbwander::tools {
namespace {

// The shapes are laid out on a 256-unit square and scaled to each size.
constexpr double kLayout = 256.0;

// The tile seen from above at an angle: its top is a rhombus, two sides show below it.
constexpr Vec2 kTop{128, 112};
constexpr Vec2 kRight{238, 164};
constexpr Vec2 kBottom{128, 216};
constexpr Vec2 kLeft{18, 164};
constexpr double kThickness = 24;

// The marble rests on the middle of the tile top.
constexpr Vec2 kMarbleCentre{128, 102};
constexpr double kMarbleRadius = 66;

// The palette of the game's textures: the red tile, the blue glass of the player's marble.
const Color kTileTop = Color::Rgb(196, 92, 76);
const Color kTileRim = Color::Rgb(222, 132, 100);
const Color kTileLeft = Color::Rgb(150, 62, 52);
const Color kTileRight = Color::Rgb(118, 46, 42);
const Color kGlassDeep = Color::Rgb(18, 44, 120);
const Color kGlass = Color::Rgb(40, 96, 200);
const Color kGlassLight = Color::Rgb(140, 200, 245);
const Color kOutline = Color::Rgb(22, 28, 40, 0.8);

double SmoothStep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// A shape laid out in 256 units, measured in pixels of a picture `size` wide.
Sdf Scaled(Sdf shape, double k) {
  return [shape = std::move(shape), k](Vec2 p) { return shape({p.x / k, p.y / k}) * k; };
}

// An ellipse, near enough to a distance for a soft shadow.
Sdf Ellipse(Vec2 centre, Vec2 radii) {
  const double r = std::min(radii.x, radii.y);
  return [=](Vec2 p) {
    const double dx = (p.x - centre.x) / radii.x;
    const double dy = (p.y - centre.y) / radii.y;
    return (std::sqrt(dx * dx + dy * dy) - 1.0) * r;
  };
}

// The glass lit from the upper left: light near the light, deep at the far rim, with a faint
// swirl across it like the marble's texture.
Color GlassAt(Vec2 p) {
  const double dx = (p.x - kMarbleCentre.x) / kMarbleRadius;
  const double dy = (p.y - kMarbleCentre.y) / kMarbleRadius;
  const double lit = std::clamp(0.55 - 0.45 * dx - 0.55 * dy, 0.0, 1.0);
  Color c = Color::Mix(kGlassDeep, kGlass, SmoothStep(0.0, 0.6, lit));
  c = Color::Mix(c, kGlassLight, 0.5 * SmoothStep(0.6, 1.0, lit));
  const double swirl = std::abs(std::sin(3.2 * dx + 2.4 * dy + 1.4 * std::sin(2.6 * dy)));
  return Color::Mix(c, kGlassLight, 0.35 * SmoothStep(0.88, 1.0, swirl));
}

void DrawIcon(Canvas& canvas) {
  const double k = canvas.width() / kLayout;
  // Small sizes get a relatively wider outline: a hairline would vanish.
  const double outline = std::max(5.0, 1.2 / k);
  const Sdf top = sdf::Polygon({kTop, kRight, kBottom, kLeft});
  const Sdf left = sdf::Polygon({kLeft, kBottom, {kBottom.x, kBottom.y + kThickness}, {kLeft.x, kLeft.y + kThickness}});
  const Sdf right =
      sdf::Polygon({kBottom, kRight, {kRight.x, kRight.y + kThickness}, {kBottom.x, kBottom.y + kThickness}});
  const Sdf tile = sdf::Union(top, sdf::Union(left, right));
  const Sdf marble = sdf::Circle(kMarbleCentre, kMarbleRadius);

  Fill(canvas, Scaled(sdf::Grow(sdf::Union(tile, marble), outline), k), kOutline);
  Fill(canvas, Scaled(left, k), kTileLeft);
  Fill(canvas, Scaled(right, k), kTileRight);
  Fill(canvas, Scaled(top, k), kTileTop);
  // A raised rim round the top, as on the tile texture, so the top reads as a tile.
  Fill(canvas, Scaled(sdf::Intersect(top, sdf::Outline(top, 7)), k), kTileRim);
  Fill(canvas, Scaled(Ellipse({140, 170}, {62, 28}), k), Color::Rgb(0, 0, 0, 0.45), std::max(1.0, 14.0 * k));
  FillShaded(canvas, Scaled(marble, k), [k](Vec2 p) { return GlassAt({p.x / k, p.y / k}); });
  // The window's reflection on the glass.
  Fill(canvas, Scaled(Ellipse({104, 70}, {18, 12}), k), Color::Rgb(255, 255, 255, 0.85), std::max(1.0, 5.0 * k));
}

}  // namespace

void WriteAppIcon(const std::filesystem::path& root, AssetList& written) {
  const std::filesystem::path folder = MakeFolder(root, "icons");
  for (int size : kAppIconSizes) {
    Canvas canvas(size, size);
    DrawIcon(canvas);
    const std::string file = "orbwander-" + std::to_string(size) + ".png";
    canvas.WritePng(folder / file, 4);
    written.push_back("icons/" + file);
  }
}

}  // namespace orbwander::tools
