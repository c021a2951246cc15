/*
 * Computes a square cloud texture pixel by pixel from two noise fields and writes it as a PNG. One
 * noise value drives both opacity and greyness, so the shading follows the shape of the clouds.
 */
#include "SkyPicture.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Noise.h"

namespace orbwander::tools {
namespace {

constexpr int kSize = 512;

const Color kLit{0.98, 0.98, 1.00};
const Color kShade{0.74, 0.79, 0.88};

double SmoothStep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

void WriteSkyPicture(const std::filesystem::path& root, AssetList& written) {
  const std::filesystem::path folder = MakeFolder(root, "Texture");
  const TileableNoise shape(301);
  const TileableNoise detail(302);
  Canvas canvas(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double u = (x + 0.5) / kSize;
      const double v = (y + 0.5) / kSize;
      // The coarse field places the clouds and the finer one frays their edges. Both have whole
      // periods over the picture, so it tiles.
      const double n = shape.Fractal(u, v, 4, 3) + 0.35 * detail.Fractal(u, v, 16, 3);
      // Noise at or below 0 is clear sky and from 0.45 it is fully opaque. Grey starts at 0.25, so
      // at 0.5 the cover is full and the shade weight is 0.3.
      const double cover = SmoothStep(0.0, 0.45, n);
      // The thick middle of a cloud is a little grey, its thin edges light.
      const double thick = SmoothStep(0.25, 0.75, n);
      canvas.Set(x, y, Color::Mix(kLit, kShade, 0.6 * thick).WithAlpha(cover));
    }
  }
  canvas.WritePng(folder / "sky-clouds.png", 4);
  written.push_back("Texture/sky-clouds.png");
}

}  // namespace orbwander::tools
