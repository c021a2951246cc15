#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orbwander::tools {

// Straight (not premultiplied) colour, channels 0..1.
struct Color {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;

  Color WithAlpha(double alpha) const { return {r, g, b, alpha}; }
  Color Scaled(double k) const { return {r * k, g * k, b * k, a}; }
  static Color Rgb(int red, int green, int blue, double alpha = 1.0) {
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
  }
  static Color Mix(const Color& x, const Color& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

// A picture being drawn, rows from the top, with "over" compositing.
class Canvas {
 public:
  Canvas(int width, int height, Color fill = {0.0, 0.0, 0.0, 0.0});

  int width() const { return width_; }
  int height() const { return height_; }
  const Color& At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, const Color& c) { pixels_[Index(x, y)] = c; }
  // Lays `c` over the pixel with the given coverage (0..1).
  void Blend(int x, int y, const Color& c, double coverage);

  // 8-bit channels, rounded and clamped; 3 channels drop alpha.
  std::vector<std::uint8_t> Bytes(int channels) const;
  // Writes a PNG with 3 (opaque) or 4 channels; throws std::runtime_error when it cannot.
  void WritePng(const std::filesystem::path& file, int channels) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_;
  int height_;
  std::vector<Color> pixels_;
};

}  // namespace orbwander::tools
