/*
 * Produces repeatable noise by hashing lattice points to values and blending between them. Sample
 * finds the cell around a point and asks Lattice for its four corners; Fractal sums several such
 * layers. Tiling rests on Lattice wrapping its indices, so the last cell shares its far corners
 * with the first.
 */
#include "Noise.h"

#include <cmath>

#include "Rng.h"

namespace orbwander::tools {
namespace {

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

int Wrap(int i, int period) {
  // The remainder of a negative number is negative in C++: with a period of 4, -1 must become 3.
  const int r = i % period;
  return r < 0 ? r + period : r;
}

}  // namespace

double TileableNoise::Lattice(int ix, int iy, int period) const {
  const auto x = static_cast<std::uint64_t>(Wrap(ix, period));
  const auto y = static_cast<std::uint64_t>(Wrap(iy, period));
  // The period is part of the hash, so octaves do not repeat one another's values.
  const std::uint64_t h = Rng::Mix(seed_ ^ Rng::Mix((x << 32) ^ y ^ (static_cast<std::uint64_t>(period) << 48)));
  // The top 53 bits are scaled to [0, 2) and shifted to [-1, 1).
  return static_cast<double>(h >> 11) * 0x1.0p-52 - 1.0;
}

double TileableNoise::Sample(double u, double v, int period) const {
  const double x = u * period;
  const double y = v * period;
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const double tx = Fade(x - fx);
  const double ty = Fade(y - fy);
  const double a = Lattice(ix, iy, period);
  const double b = Lattice(ix + 1, iy, period);
  const double c = Lattice(ix, iy + 1, period);
  const double d = Lattice(ix + 1, iy + 1, period);
  const double top = a + (b - a) * tx;
  const double bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

double TileableNoise::Fractal(double u, double v, int period, int octaves) const {
  double sum = 0.0;
  double weight = 1.0;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i) {
    // Doubling keeps the period whole, so each octave still tiles.
    sum += weight * Sample(u, v, period << i);
    total += weight;
    weight *= 0.5;
  }
  // Dividing by the weights (1.75 for three octaves) keeps the range; `octaves` must be at least
  // 1.
  return sum / total;
}

}  // namespace orbwander::tools
