#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Canvas.h"

namespace orbwander::tools {

// A packaged PNG read back for drawing: premultiplied RGBA, sampled with bilinear filtering.
class Picture {
 public:
  // Throws std::runtime_error when the file is missing or not a picture.
  static Picture Load(const std::filesystem::path& file);

  // A copy `factor` times smaller each way, each texel the mean of the block it covers: a
  // texture drawn much smaller than its size is sampled from this so it does not shimmer.
  Picture Reduced(int factor) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour at (u, v) in 0..1 across the picture (v from the top); outside is clear, or
  // wraps when `repeat` is set (for terrain textures).
  Color Sample(double u, double v, bool repeat = false) const;

 private:
  struct Texel {
    float r, g, b, a;  // premultiplied
  };
  const Texel& At(int x, int y, bool repeat) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Texel> texels_;
};

}  // namespace orbwander::tools
