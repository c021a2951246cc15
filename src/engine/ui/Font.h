#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

class Texture;

// A TrueType font with glyph atlases baked on demand, one per pixel height. Covers printable
// ASCII and Latin-1; other characters show as '?'. Main thread only.
class Font {
 public:
  static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kMinPixelHeight = 4;
  // Larger text scales the glyphs of this size: a bigger atlas would cost tens of megabytes.
  static constexpr int kMaxPixelHeight = 128;

  struct Glyph {
    Vector2 min{0, 0};  // box relative to the pen on the baseline, y up, pixels
    Vector2 max{0, 0};
    Vector2 uvMin{0, 0};  // top-left texture coordinate (v = 0 at the top row)
    Vector2 uvMax{0, 0};
    float advance = 0;
  };
  struct Atlas {
    std::shared_ptr<Texture> texture;  // white, coverage in alpha
    int pixelHeight = 0;
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below it (positive)
    float lineHeight = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    const Glyph* Find(char32_t c) const;
  };

  // The game's text font (DejaVu Sans), loaded once; none when it cannot be read (logged).
  static std::shared_ptr<Font> Default();
  // None when the file cannot be read or is not a TrueType font (logged).
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);

  // The atlas for text drawn `pixelHeight` pixels high (clamped to the limits above).
  const Atlas& AtlasFor(int pixelHeight);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  Font(std::vector<unsigned char> data, std::string name);
  Atlas Bake(int pixelHeight) const;

  std::vector<unsigned char> data_;
  std::string name_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::map<int, Atlas> atlases_;
};

// Decodes UTF-8; a broken sequence gives U+FFFD and decoding goes on.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
