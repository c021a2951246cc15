/*
 * Loads an image file into premultiplied float texels, shrinks it by whole-number factors and
 * samples it with bilinear filtering. Load decodes and premultiplies once, and both Reduced and
 * Sample then average those texels directly. Sample divides the alpha back out at the end, so
 * callers get straight colour while the stored data stays premultiplied.
 */
#include "Picture.h"

#include <stb/stb_image.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace orbwander::tools {
namespace {

// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 4) goes
// -1, then 3, and stays 3.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

Picture Picture::Load(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels gives RGBA whatever the file holds. The deleter frees the pixels even if
  // the resize below throws.
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &w, &h, &channels, 4), stbi_image_free);
  if (!data) throw std::runtime_error("cannot read the picture \"" + file.string() + "\"");
  Picture p;
  p.width_ = w;
  p.height_ = h;
  p.texels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < p.texels_.size(); ++i) {
    const stbi_uc* px = data.get() + i * 4;
    const float a = static_cast<float>(px[3]) / 255.0f;
    // With alpha multiplied in, a fully transparent texel adds no colour to later averages, so
    // edges do not pick up its hidden RGB.
    p.texels_[i] = {px[0] / 255.0f * a, px[1] / 255.0f * a, px[2] / 255.0f * a, a};
  }
  return p;
}

Picture Picture::Reduced(int factor) const {
  // The factor is tested first, so zero never reaches the remainder. A factor of 4 turns 256 by
  // 128 into 64 by 32, each texel adding up 16 at a share of 1/16.
  if (factor < 1 || width_ % factor || height_ % factor)
    throw std::invalid_argument("cannot reduce the picture evenly");
  Picture p;
  p.width_ = width_ / factor;
  p.height_ = height_ / factor;
  p.texels_.resize(static_cast<std::size_t>(p.width_) * static_cast<std::size_t>(p.height_));
  const float share = 1.0f / static_cast<float>(factor * factor);
  for (int y = 0; y < p.height_; ++y) {
    for (int x = 0; x < p.width_; ++x) {
      Texel sum{0.0f, 0.0f, 0.0f, 0.0f};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const Texel& t = At(x * factor + dx, y * factor + dy, false);
          sum.r += t.r;
          sum.g += t.g;
          sum.b += t.b;
          sum.a += t.a;
        }
      }
      p.texels_[static_cast<std::size_t>(y * p.width_ + x)] = {sum.r * share, sum.g * share, sum.b * share,
                                                               sum.a * share};
    }
  }
  return p;
}

const Picture::Texel& Picture::At(int x, int y, bool repeat) const {
  // Static, because At returns a reference that must outlive the call.
  static const Texel clear{0.0f, 0.0f, 0.0f, 0.0f};
  if (repeat) {
    x = Wrap(x, width_);
    y = Wrap(y, height_);
  } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return clear;
  }
  return texels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

Color Picture::Sample(double u, double v, bool repeat) const {
  // Texel centres sit at half positions. With a width of 4, u = 0.5 gives fx = 1.5, so texels 1
  // and 2 count equally.
  const double fx = u * width_ - 0.5;
  const double fy = v * height_ - 0.5;
  const double x0 = std::floor(fx);
  const double y0 = std::floor(fy);
  const double tx = fx - x0;
  const double ty = fy - y0;
  const int ix = static_cast<int>(x0);
  const int iy = static_cast<int>(y0);
  const Texel* t[4];
  if (repeat) {
    // Wrapped once per sample, not once per texel: this is the board's inner loop.
    const int left = Wrap(ix, width_), top = Wrap(iy, height_);
    const int right = left + 1 == width_ ? 0 : left + 1, bottom = top + 1 == height_ ? 0 : top + 1;
    const Texel* upper = texels_.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width_);
    const Texel* lower = texels_.data() + static_cast<std::size_t>(bottom) * static_cast<std::size_t>(width_);
    t[0] = upper + left;
    t[1] = upper + right;
    t[2] = lower + left;
    t[3] = lower + right;
  } else {
    // Neighbours past the border come back clear, so the picture's rim fades out over one texel.
    t[0] = &At(ix, iy, false);
    t[1] = &At(ix + 1, iy, false);
    t[2] = &At(ix, iy + 1, false);
    t[3] = &At(ix + 1, iy + 1, false);
  }
  const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  double r = 0, g = 0, b = 0, a = 0;
  for (int i = 0; i < 4; ++i) {
    r += t[i]->r * w[i];
    g += t[i]->g * w[i];
    b += t[i]->b * w[i];
    a += t[i]->a * w[i];
  }
  // Nothing visible here, and the division below needs a nonzero alpha.
  if (a <= 1e-9) return {0.0, 0.0, 0.0, 0.0};
  return {r / a, g / a, b / a, a};
}

}  // namespace orbwander::tools
