/*
 * Draws single lines of text from a TrueType font through stb_truetype. Draw paints a dark shadow
 * and then the text, both through Paint, which fetches cached coverage bitmaps from GlyphFor and
 * blends them pixel by pixel. Width steps through the text just as Paint does, and DrawCentred
 * relies on that match. Text is read one byte per character, so each byte is taken as a codepoint
 * from 0 to 255.
 */
#include "TextPainter.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orbwander::tools {
namespace {

// Whole pixels only: every glyph is drawn at a pixel position, so each run gives the same picture.
int Px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// The info keeps a pointer into data, so the bytes must stay in place, unchanged, for as long as
// the font is used.
struct TextPainter::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info;
};

TextPainter::TextPainter(const std::filesystem::path& fontFile) : font_(std::make_unique<Font>()) {
  std::ifstream in(fontFile, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font \"" + fontFile.string() + "\"");
  font_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // stb_truetype is not told the buffer's length, so a file too short for the font header is
  // refused before it is parsed.
  const int offset = font_->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(font_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font_->info, font_->data.data(), offset)) {
    throw std::runtime_error("\"" + fontFile.string() + "\" is not a TrueType font");
  }
}

// Defined here because unique_ptr can delete a Font only where the type is complete.
TextPainter::~TextPainter() = default;

const TextPainter::Glyph& TextPainter::GlyphFor(int codepoint, double size) {
  // Sizes are keyed in quarter pixels: 18.0 and 18.1 both give 72 and share whichever bitmap was
  // made first.
  const auto key = std::make_pair(Px(size * 4), codepoint);
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(size));
  Glyph g;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&font_->info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.left = x0;
  g.top = y0;
  // A space has no pixels; it is cached with empty coverage and still moves the pen by its
  // advance.
  if (g.width > 0 && g.height > 0) {
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    stbtt_MakeCodepointBitmap(&font_->info, g.coverage.data(), g.width, g.height, g.width, scale, scale, codepoint);
  }
  return glyphs_.emplace(key, std::move(g)).first->second;
}

double TextPainter::Width(const std::string& text, double size) {
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(size));
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Through unsigned char, so bytes above 127 do not turn into negative codepoints.
    const int c = static_cast<unsigned char>(text[i]);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &bearing);
    width += advance * scale;
    // Kerning belongs to a pair, so the last character has none.
    if (i + 1 < text.size()) {
      width += stbtt_GetCodepointKernAdvance(&font_->info, c, static_cast<unsigned char>(text[i + 1])) * scale;
    }
  }
  return width;
}

void TextPainter::Paint(Canvas& canvas, const std::string& text, double left, double baseline, double size,
                        const Color& color) {
  const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(size));
  double pen = left;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    const Glyph& g = GlyphFor(c, size);
    // Only the drawing position is rounded. The pen keeps its fraction, so rounding errors do not
    // add up along the line. Top is counted from the baseline with y downwards, hence negative for
    // letters that rise above it.
    const int ox = Px(pen) + g.left, oy = Px(baseline) + g.top;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const unsigned char cover = g.coverage[static_cast<std::size_t>(y * g.width + x)];
        if (cover) canvas.Blend(ox + x, oy + y, color, cover / 255.0);
      }
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, c, &advance, &bearing);
    pen += advance * scale;
    if (i + 1 < text.size()) {
      pen += stbtt_GetCodepointKernAdvance(&font_->info, c, static_cast<unsigned char>(text[i + 1])) * scale;
    }
  }
}

void TextPainter::Draw(Canvas& canvas, const std::string& text, double left, double baseline, double size,
                       const Color& color) {
  // The shadow moves by 1/18 of the size but at least one pixel: 2 at size 36, 1 at size 12. Its
  // alpha follows the text's, so both fade together.
  const double offset = std::max(1.0, size / 18);
  Paint(canvas, text, left + offset, baseline + offset, size, Color{0.02, 0.03, 0.06, 0.6 * color.a});
  Paint(canvas, text, left, baseline, size, color);
}

void TextPainter::DrawCentred(Canvas& canvas, const std::string& text, double centreX, double baseline, double size,
                              const Color& color) {
  // The shadow is left out of the width: text 100 wide centred on 320 starts at 270.
  Draw(canvas, text, centreX - Width(text, size) / 2, baseline, size, color);
}

}  // namespace orbwander::tools
