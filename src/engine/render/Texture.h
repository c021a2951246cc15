#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Linear };

// A picture in memory, RGBA with 8 bits a channel, rows from the top. The renderer uploads
// it on first use and again whenever version() changes.
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  // Loads a PNG (or any format stb_image reads); none when it cannot be read.
  static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
  // A texture resource by path ("Texture/tile-red", "GUI/play"), cached by path; none when
  // missing (logged once).
  static std::shared_ptr<Texture> Load(const std::string& resourcePath);
  // Drops the cache (scene changes, tests).
  static void ClearCache();
  // A 1 by 1 texture of one colour (the default look when a texture is missing).
  static std::shared_ptr<Texture> Solid(const Vector4& color);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& MutablePixels();  // bumps the version
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Linear;
  bool mipmaps = true;

  std::uint64_t version() const { return version_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::string name_;
  std::uint64_t version_;
};

}  // namespace engine
