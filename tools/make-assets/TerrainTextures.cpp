#include "TerrainTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "Canvas.h"
#include "Noise.h"
#include "Rng.h"

namespace orbwander::tools {
namespace {

constexpr int kSize = 256;
constexpr double kInternalAlpha = 0.85;

struct Style {
  const char* name;
  Color base;
  Color tint;  // the colour the mottling drifts towards
  std::uint64_t seed;
  bool internal;  // undersides and inner walls: darker, calmer and a little see-through
};

double SmoothStep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Distance in pixels from the pixel centre to the nearest border of the picture.
double EdgeDistance(int x, int y) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  return std::min(std::min(px, kSize - px), std::min(py, kSize - py));
}

Color Shade(const Style& style, double mottle, double light) {
  Color c = Color::Mix(style.base, style.tint, std::clamp(0.5 + 0.5 * mottle, 0.0, 1.0) * 0.35);
  c = c.Scaled(light);
  c.a = style.internal ? kInternalAlpha : 1.0;
  return c;
}

// A tile top: a thin groove at the border and a soft raised rim inside it, so neighbouring
// tiles read apart; the same from every side because the top turns when a tile tilts.
Canvas MakeTile(const Style& style) {
  const TileableNoise mottle(style.seed);
  const TileableNoise grain(style.seed ^ 0x5EEDull);
  const double rim = style.internal ? 0.04 : 0.09;
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      const double e = EdgeDistance(x, y);
      const double groove = 0.74 + 0.26 * SmoothStep(0.0, 3.5, e);
      const double bevel = 1.0 + rim * (1.0 - SmoothStep(3.0, 20.0, e)) * SmoothStep(1.5, 4.5, e);
      const double cx = u - 0.5;
      const double cy = v - 0.5;
      const double dome = 1.0 - 0.05 * (cx * cx + cy * cy) * 4.0;
      const double m = mottle.Fractal(u, v, 4, 5);
      const double g = grain.Sample(u, v, 64);
      const double light = groove * bevel * dome * (1.0 + 0.05 * m + 0.018 * g);
      canvas.Set(x, y, Shade(style, m, light));
    }
  }
  return canvas;
}

// A wall face: horizontal strata of slightly different tones with soft seams, gently warped,
// and a darker line at the border where one wall meets the next.
Canvas MakeWall(const Style& style) {
  constexpr int kBands = 8;
  constexpr double kBandHeight = static_cast<double>(kSize) / kBands;
  const TileableNoise warp(style.seed);
  const TileableNoise mottle(style.seed ^ 0xA11ull);
  const TileableNoise grain(style.seed ^ 0x5EEDull);
  double tones[kBands];
  Rng rng(style.seed);
  for (double& tone : tones) tone = 1.0 + rng.Range(-0.06, 0.06);
  const double seamDepth = style.internal ? 0.06 : 0.12;
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      const double yy = y + 0.5 + 7.0 * warp.Fractal(u, v, 3, 3);
      const double bandPos = yy / kBandHeight;
      const double bandFloor = std::floor(bandPos);
      const int band = ((static_cast<int>(bandFloor) % kBands) + kBands) % kBands;
      const double within = (bandPos - bandFloor) * kBandHeight;
      const double seamDistance = std::min(within, kBandHeight - within);
      const double seam = 1.0 - seamDepth * (1.0 - SmoothStep(0.0, 3.5, seamDistance));
      const double frame = 0.8 + 0.2 * SmoothStep(0.0, 3.0, EdgeDistance(x, y));
      const double m = mottle.Fractal(u, v, 4, 5);
      const double g = grain.Sample(u, v, 64);
      const double light = tones[band] * seam * frame * (1.0 + 0.05 * m + 0.02 * g);
      canvas.Set(x, y, Shade(style, m, light));
    }
  }
  return canvas;
}

struct MarbleStyle {
  Color deep;    // the glass
  Color light;   // its swirls
  Color streak;  // the thin bright veins in them
  std::uint64_t seed;
};

// Marble glass: broad swirls with thin veins, crossed by a second, fainter family at another
// slant, so that the ball shows its turning about any axis. Seamless in both directions so it
// wraps a sphere.
Canvas MakeMarble(const MarbleStyle& style) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const TileableNoise warp(style.seed);
  const TileableNoise grain(style.seed + 1);
  const TileableNoise cross(style.seed + 2);
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      const double phase = 2.0 * u + v + 0.9 * warp.Fractal(u, v, 2, 4);
      const double swirl = 0.5 + 0.5 * std::sin(kTwoPi * phase);
      const double streak = std::pow(swirl, 8.0);
      const double second = 0.5 + 0.5 * std::sin(kTwoPi * (3.0 * v - u + 0.6 * cross.Fractal(u, v, 2, 4)));
      Color c = Color::Mix(style.deep, style.light, 0.7 * swirl * swirl);
      c = Color::Mix(c, style.streak, 0.6 * streak + 0.35 * std::pow(second, 12.0));
      c = c.Scaled(1.0 + 0.03 * grain.Sample(u, v, 32));
      canvas.Set(x, y, c);
    }
  }
  return canvas;
}

// The soft shadow laid under every piece: black, densest in the middle, gone at the border,
// at 16 darknesses in a 4 by 4 grid read row by row from the top left, each a sixteenth
// lighter than the one before (the first at 0.75). One picture serves every height above the
// ground, so all the shadows of a level are drawn at once.
Canvas MakeShadow() {
  constexpr int kCell = 64;
  constexpr int kCells = 4;
  constexpr double kDarkest = 0.75;
  Canvas canvas(kCell * kCells, kCell * kCells);
  for (int level = 0; level < kCells * kCells; ++level) {
    const double density = kDarkest * (kCells * kCells - level) / (kCells * kCells);
    const int left = (level % kCells) * kCell;
    const int top = (level / kCells) * kCell;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const double dx = (x + 0.5) / kCell * 2.0 - 1.0;
        const double dy = (y + 0.5) / kCell * 2.0 - 1.0;
        // Clear a little inside the cell's border: its outermost pixels stay empty.
        const double fall = std::max(1.0 - 1.08 * (dx * dx + dy * dy), 0.0);
        canvas.Set(left + x, top + y, Color{0.0, 0.0, 0.0, density * std::pow(fall, 1.5)});
      }
    }
  }
  return canvas;
}

// The editor's frame over a selected tile: a bright border with a soft inner edge round a
// faint fill, white so that the lock colour tints it.
Canvas MakeHighlight() {
  constexpr int kHighlightSize = 128;
  Canvas canvas(kHighlightSize, kHighlightSize);
  for (int y = 0; y < kHighlightSize; ++y) {
    for (int x = 0; x < kHighlightSize; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double e = std::min(std::min(px, kHighlightSize - px), std::min(py, kHighlightSize - py));
      const double border = 1.0 - SmoothStep(7.0, 13.0, e);
      canvas.Set(x, y, Color{1.0, 1.0, 1.0, 0.22 + 0.73 * border});
    }
  }
  return canvas;
}

void Write(const std::filesystem::path& folder, const Style& style, const Canvas& canvas, AssetList& written) {
  const std::string file = std::string(style.name) + ".png";
  canvas.WritePng(folder / file, style.internal ? 4 : 3);
  written.push_back("Texture/" + file);
}

}  // namespace

void WriteTerrainTextures(const std::filesystem::path& root, AssetList& written) {
  const std::filesystem::path folder = MakeFolder(root, "Texture");
  const Style tiles[] = {
      {"tile-red", Color::Rgb(192, 88, 74), Color::Rgb(210, 120, 84), 101, false},
      {"tile-grey", Color::Rgb(150, 156, 166), Color::Rgb(132, 146, 160), 102, false},
      {"tile-orange", Color::Rgb(226, 152, 72), Color::Rgb(236, 180, 96), 103, false},
      // A light, neutral ground.
      {"tile-white", Color::Rgb(236, 236, 232), Color::Rgb(222, 224, 226), 104, false},
      {"notile", Color::Rgb(128, 170, 106), Color::Rgb(150, 178, 98), 105, false},
      {"tile-internal", Color::Rgb(64, 60, 70), Color::Rgb(54, 58, 72), 106, true},
  };
  const Style walls[] = {
      {"wall-white", Color::Rgb(214, 210, 200), Color::Rgb(200, 200, 196), 201, false},
      {"wall-bluelight", Color::Rgb(136, 176, 212), Color::Rgb(120, 164, 200), 202, false},
      {"wall-yellow", Color::Rgb(222, 196, 112), Color::Rgb(210, 180, 96), 203, false},
      {"nowall", Color::Rgb(156, 130, 102), Color::Rgb(140, 118, 96), 204, false},
      {"wall-internal", Color::Rgb(54, 50, 60), Color::Rgb(46, 50, 62), 205, true},
  };
  for (const Style& style : tiles) Write(folder, style, MakeTile(style), written);
  for (const Style& style : walls) Write(folder, style, MakeWall(style), written);
  // The player's marble in blue; the others' in white, tinted by their colour.
  const MarbleStyle blue{Color::Rgb(22, 58, 150), Color::Rgb(120, 190, 240), Color::Rgb(245, 250, 255), 301};
  const MarbleStyle white{Color::Rgb(250, 250, 250), Color::Rgb(150, 150, 160), Color::Rgb(70, 70, 80), 311};
  MakeMarble(blue).WritePng(folder / "marble.png", 3);
  written.push_back("Texture/marble.png");
  MakeMarble(white).WritePng(folder / "marble-white.png", 3);
  written.push_back("Texture/marble-white.png");
  MakeShadow().WritePng(folder / "shadow.png", 4);
  written.push_back("Texture/shadow.png");
  MakeHighlight().WritePng(folder / "highlight.png", 4);
  written.push_back("Texture/highlight.png");
}

}  // namespace orbwander::tools
