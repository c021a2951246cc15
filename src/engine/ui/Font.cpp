/*
 * Loads a TrueType file and bakes its glyphs into one texture per pixel height, using
 * stb_truetype. LoadFile keeps the file's bytes in the font, AtlasFor bakes a size on its first
 * use and caches it, and Bake packs the glyphs and converts their boxes to y-up pixels. DecodeUtf8
 * turns text into the code points that Atlas::Find takes.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct CodeRange {
  int first;
  int count;
};
constexpr CodeRange kRanges[] = {{32, 95}, {160, 96}};  // printable ASCII, Latin-1
constexpr char32_t kReplacement = U'?';

}  // namespace

// Keeps the stb types out of the header. The stbtt_fontinfo points into data_, so those bytes must
// stay unchanged for the font's whole life.
struct Font::Info {
  stbtt_fontinfo font;
};

// Characters outside the baked ranges fall back to the replacement glyph; null only if that is
// missing too.
const Font::Glyph* Font::Atlas::Find(char32_t c) const {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find(kReplacement);
  return it == glyphs.end() ? nullptr : &it->second;
}

Font::Font(std::vector<unsigned char> data, std::string name)
    : data_(std::move(data)), name_(std::move(name)), info_(std::make_unique<Info>()) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("font \"" + file.string() + "\" cannot be opened");
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The constructor is private, so std::make_shared cannot be used here.
  std::shared_ptr<Font> font(new Font(std::move(data), file.stem().string()));
  const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (font->data_.size() < 12 || offset < 0 || !stbtt_InitFont(&font->info_->font, font->data_.data(), offset)) {
    Log::Error("font \"" + file.string() + "\" is not a TrueType font");
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static bool tried = false;
  static std::shared_ptr<Font> font;
  if (!tried) {
    // Set before loading, so a failed load is not repeated and its error is logged only once.
    tried = true;
    font = LoadFile(kDefaultFontFile);
  }
  return font;
}

const Font::Atlas& Font::AtlasFor(int pixelHeight) {
  // Clamping comes before the lookup, so requests for 200 and 300 share the atlas for 128. The map
  // never moves its elements, so references returned earlier stay valid while other sizes are
  // baked.
  pixelHeight = std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight);
  auto it = atlases_.find(pixelHeight);
  if (it == atlases_.end()) it = atlases_.emplace(pixelHeight, Bake(pixelHeight)).first;
  return it->second;
}

Font::Atlas Font::Bake(int pixelHeight) const {
  Atlas atlas;
  atlas.pixelHeight = pixelHeight;
  const float px = static_cast<float>(pixelHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForPixelHeight(&info_->font, px);
  atlas.ascent = static_cast<float>(ascent) * scale;
  // stb gives the descent as a negative number below the baseline; the atlas stores it as a
  // positive one.
  atlas.descent = static_cast<float>(-descent) * scale;
  atlas.lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;

  constexpr std::size_t kRangeCount = std::size(kRanges);
  std::vector<stbtt_packedchar> chars[kRangeCount];
  // Glyphs take about (pixel height)^2 / 1.5 each: start with a side that usually fits, and grow.
  int side = 64;
  while (side * side < pixelHeight * pixelHeight * 130 && side < 4096) side *= 2;
  std::vector<unsigned char> coverage;
  // Each try starts over with a cleared bitmap and fresh glyph records, because positions from a
  // smaller side are of no use in a larger one. At 4096 the result is kept even if some glyphs did
  // not fit.
  for (;; side *= 2) {
    coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pack;
    // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
    // texture is filtered.
    if (!stbtt_PackBegin(&pack, coverage.data(), side, side, 0, 1, nullptr)) break;
    stbtt_pack_range ranges[kRangeCount];
    for (std::size_t i = 0; i < kRangeCount; ++i) {
      chars[i].assign(static_cast<std::size_t>(kRanges[i].count), stbtt_packedchar{});
      ranges[i] = stbtt_pack_range{};
      ranges[i].font_size = px;
      ranges[i].first_unicode_codepoint_in_range = kRanges[i].first;
      ranges[i].num_chars = kRanges[i].count;
      ranges[i].chardata_for_range = chars[i].data();
    }
    const int packed = stbtt_PackFontRanges(&pack, data_.data(), 0, ranges, static_cast<int>(kRangeCount));
    stbtt_PackEnd(&pack);
    if (packed || side >= 4096) break;
  }

  std::vector<std::uint8_t> rgba(coverage.size() * 4);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    // Colour is white even where coverage is zero, so filtering does not darken the glyph edges.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = coverage[i];
  }
  atlas.texture = std::make_shared<Texture>(side, side, std::move(rgba));
  atlas.texture->SetName(name_ + "-" + std::to_string(pixelHeight));
  atlas.texture->wrap = TextureWrap::Clamp;
  atlas.texture->mipmaps = false;

  for (std::size_t r = 0; r < kRangeCount; ++r) {
    for (int i = 0; i < kRanges[r].count; ++i) {
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      // Starts with the pen at 0, so x holds the advance afterwards. The quad has y pointing down:
      // a top edge at y0 = -10 becomes max.y = 10.
      stbtt_GetPackedQuad(chars[r].data(), side, side, i, &x, &y, &q, 0);
      Glyph g;
      g.min = {q.x0, -q.y1};
      g.max = {q.x1, -q.y0};
      g.uvMin = {q.s0, q.t0};
      g.uvMax = {q.s1, q.t1};
      g.advance = x;
      atlas.glyphs[static_cast<char32_t>(kRanges[r].first + i)] = g;
    }
  }
  return atlas;
}

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // Rejects a stray continuation byte, an invalid lead byte, or a sequence that would run past
    // the end of the text.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
      // U+00E9.
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips only the lead byte, so the byte that broke the sequence is decoded afresh: C3
      // followed by 'A' gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
