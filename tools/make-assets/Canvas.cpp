/*
 * Holds a picture as colours in doubles and turns them into bytes only when it is written. Drawing
 * lays colour on with Blend, layer over layer; WritePng then rounds through Bytes, encodes in
 * memory and only afterwards opens the file, so an encoding failure leaves an existing file
 * untouched.
 */
#include "Canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace orbwander::tools {
namespace {

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The encoder may hand over its output in pieces, so each is added at the end of the vector passed
// as context.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Canvas::Canvas(int width, int height, Color fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Canvas::Blend(int x, int y, const Color& c, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const double a = std::clamp(c.a * coverage, 0.0, 1.0);
  if (a <= 0.0) return;
  Color& d = pixels_[Index(x, y)];
  const double outA = a + d.a * (1.0 - a);
  if (outA <= 0.0) return;
  // Straight colour has to be weighted by alpha and divided by outA again. White at 0.5 over
  // opaque black gives outA 1 and a grey of 0.5; over a clear pixel keep is 0 and the white stays
  // pure.
  const double keep = d.a * (1.0 - a);
  d.r = (c.r * a + d.r * keep) / outA;
  d.g = (c.g * a + d.g * keep) / outA;
  d.b = (c.b * a + d.b * keep) / outA;
  d.a = outA;
}

std::vector<std::uint8_t> Canvas::Bytes(int channels) const {
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * static_cast<std::size_t>(channels));
  for (const Color& c : pixels_) {
    out.push_back(ToByte(c.r));
    out.push_back(ToByte(c.g));
    out.push_back(ToByte(c.b));
    if (channels == 4) out.push_back(ToByte(c.a));
  }
  return out;
}

void Canvas::WritePng(const std::filesystem::path& file, int channels) const {
  if (channels != 3 && channels != 4) throw std::runtime_error("a PNG needs 3 or 4 channels");
  const std::vector<std::uint8_t> bytes = Bytes(channels);
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width_, height_, channels, bytes.data(), width_ * channels)) {
    throw std::runtime_error("cannot encode \"" + file.string() + "\"");
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Flushing pushes out buffered bytes, so a failed open or write shows up here.
  if (!out.flush()) throw std::runtime_error("cannot write \"" + file.string() + "\"");
}

}  // namespace orbwander::tools
