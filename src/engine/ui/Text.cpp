/*
 * Turns a UTF-8 string into textured quads placed in the element's screen rectangle. Populate gets
 * a glyph atlas for the font size in screen pixels, breaks the text into lines measured with that
 * atlas, places each line by the alignment and adds any outline quads before the glyphs. Widths
 * are measured in atlas units, and glyphScale converts them to screen pixels.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/OverlayDrawList.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A character the atlas lacks takes no width here and is skipped in Populate, so measured and
// drawn widths agree.
float Advance(const Font::Atlas& atlas, char32_t c) {
  const Font::Glyph* g = atlas.Find(c);
  return g ? g->advance : 0.0f;
}

float Width(const Font::Atlas& atlas, const std::u32string& line) {
  float w = 0;
  for (char32_t c : line) w += Advance(atlas, c);
  return w;
}

// Greedy word wrap: a line takes words while they fit; a word longer than the width gets a
// line of its own.
std::vector<std::u32string> BreakLines(const Font::Atlas& atlas, const std::u32string& text, bool wrap,
                                       float maxWidth) {
  std::vector<std::u32string> lines;
  std::u32string paragraph;
  auto flushParagraph = [&] {
    if (!wrap || Width(atlas, paragraph) <= maxWidth) {
      lines.push_back(paragraph);
      return;
    }
    std::u32string line;
    std::size_t start = 0;
    // The bound includes size() so that a trailing space yields a last empty word: for "ab " start
    // goes 0, 3, 4.
    while (start <= paragraph.size()) {
      std::size_t end = paragraph.find(U' ', start);
      if (end == std::u32string::npos) end = paragraph.size();
      const std::u32string word = paragraph.substr(start, end - start);
      const std::u32string candidate = line.empty() ? word : line + U' ' + word;
      // With words 40 wide, spaces 10 and a limit of 100, two words make 90 and stay together; a
      // third would make 140, so it opens the next line and the space between them is dropped.
      if (!line.empty() && Width(atlas, candidate) > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      start = end + 1;
    }
    lines.push_back(line);
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushParagraph();
      paragraph.clear();
    } else if (c != U'\r') {
      paragraph.push_back(c);
    }
  }
  // The last paragraph has no newline to flush it. Text ending in '\n' gives a final empty line,
  // which counts in the block height.
  flushParagraph();
  return lines;
}

}  // namespace

void Text::Populate(OverlayDrawList& list) const {
  if (text.empty() || fontSize <= 0) return;
  const std::shared_ptr<Font> face = font ? font : Font::Default();
  if (!face) return;
  const Rect area = rectTransform().screenRect();
  const float scale = std::abs(transform().lossyScale().y);
  const int pixels = static_cast<int>(std::lround(static_cast<float>(fontSize) * scale));
  if (pixels <= 0) return;
  const Font::Atlas& atlas = face->AtlasFor(pixels);
  // Beyond the atlas limits the glyphs of the nearest baked size are scaled.
  const float glyphScale = static_cast<float>(pixels) / static_cast<float>(atlas.pixelHeight);
  // The limit is divided by glyphScale to match the atlas widths: 300 pixels at a glyph scale of 2
  // allow 150.
  const auto lines = BreakLines(atlas, DecodeUtf8(text), wrap, area.width / glyphScale);
  const float lineHeight = atlas.lineHeight * lineSpacing * glyphScale;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 and row 1.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  std::vector<OverlayQuad> glyphs;
  float top = row == 0   ? area.yMax()
              : row == 1 ? area.yMax() - (area.height - blockHeight) * 0.5f
                         : area.yMin() + blockHeight;
  for (const auto& line : lines) {
    const float baseline = std::round(top - atlas.ascent * glyphScale);
    const float width = Width(atlas, line) * glyphScale;
    float pen = column == 0   ? area.xMin()
                : column == 1 ? area.xMin() + (area.width - width) * 0.5f
                              : area.xMax() - width;
    // Only the start of the line is rounded to a whole pixel; the advances stay fractional, so
    // rounding errors do not add up along the line.
    pen = std::round(pen);
    for (char32_t c : line) {
      const Font::Glyph* g = atlas.Find(c);
      if (!g) continue;
      if (g->max.x > g->min.x && g->max.y > g->min.y) {
        OverlayQuad quad;
        quad.min = {pen + g->min.x * glyphScale, baseline + g->min.y * glyphScale};
        quad.max = {pen + g->max.x * glyphScale, baseline + g->max.y * glyphScale};
        quad.uvMin = g->uvMin;
        quad.uvMax = g->uvMax;
        quad.texture = atlas.texture;
        quad.color = color;
        glyphs.push_back(quad);
      }
      pen += g->advance * glyphScale;
    }
    top -= lineHeight;
  }
  if (HasOutline()) {
    // Eight shifted copies under the glyphs; all of them first, so no rim covers a letter.
    const float step = std::max(1.0f, std::round(outlineWidth * scale));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const Vector2 shift(static_cast<float>(dx) * step, static_cast<float>(dy) * step);
        // Each rim is a copy, so glyphs keeps its own places and colour for the last pass.
        for (OverlayQuad rim : glyphs) {
          rim.min += shift;
          rim.max += shift;
          rim.color = outlineColor;
          list.Add(rim);
        }
      }
    }
  }
  for (const OverlayQuad& quad : glyphs) list.Add(quad);
}

}  // namespace engine
