#pragma once

#include <cstdint>

namespace orbwander::tools {

// Value noise that repeats over the unit square, so a texture made from it tiles without a
// seam. Coordinates are in [0, 1); `period` lattice cells span the square.
class TileableNoise {
 public:
  explicit TileableNoise(std::uint64_t seed) : seed_(seed) {}

  // One octave, in [-1, 1].
  double Sample(double u, double v, int period) const;
  // Octaves from `period` upwards, each twice as fine and half as strong; about [-1, 1].
  double Fractal(double u, double v, int period, int octaves) const;

 private:
  double Lattice(int ix, int iy, int period) const;
  std::uint64_t seed_;
};

}  // namespace orbwander::tools
