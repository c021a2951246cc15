#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Raster.h"

namespace orbwander::tools {

// Draws lines of text with a TrueType font (printable ASCII), with a soft shadow so that
// captions read over the terrain.
class TextPainter {
 public:
  // Throws std::runtime_error when the font cannot be read.
  explicit TextPainter(const std::filesystem::path& fontFile);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // The width in pixels of `text` at a pixel height of `size`.
  double Width(const std::string& text, double size);
  // Draws `text` with its baseline at `baseline` and its middle at `centreX`.
  void DrawCentred(Canvas& canvas, const std::string& text, double centreX, double baseline, double size,
                   const Color& color);
  void Draw(Canvas& canvas, const std::string& text, double left, double baseline, double size, const Color& color);

 private:
  struct Glyph {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<unsigned char> coverage;
  };
  const Glyph& GlyphFor(int codepoint, double size);
  void Paint(Canvas& canvas, const std::string& text, double left, double baseline, double size, const Color& color);

  struct Font;
  std::unique_ptr<Font> font_;
  std::map<std::pair<int, int>, Glyph> glyphs_;  // by (size in 1/4 px, codepoint)
};

}  // namespace orbwander::tools
