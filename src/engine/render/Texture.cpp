/*
 * Builds textures from raw pixels, picture files or a single colour, and caches those loaded by
 * resource path. Constructing a texture or asking for its writable pixels draws a fresh number
 * from a shared counter, which tells the renderer when to upload.
 */
#include "engine/render/Texture.h"

#include <map>
#include <mutex>

#include <stb/stb_image.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
std::uint64_t next_texture_version = 1;

std::mutex cache_mutex;
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
  static std::map<std::string, std::shared_ptr<Texture>> cache;
  return cache;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), version_(next_texture_version++) {
  // A negative side counts as zero, so it cannot wrap to a huge size; 2 by 2 pixels need 16 bytes.
  const std::size_t expected =
      static_cast<std::size_t>(width_ > 0 ? width_ : 0) * static_cast<std::size_t>(height_ > 0 ? height_ : 0) * 4;
  // Missing bytes become 255, opaque white, and surplus ones are cut, so the buffer matches the
  // dimensions.
  if (pixels_.size() != expected) pixels_.resize(expected, 255);
}

std::vector<std::uint8_t>& Texture::MutablePixels() {
  // The version moves at this call, not at the write: ask again for each round of edits instead of
  // keeping the reference.
  version_ = next_texture_version++;
  return pixels_;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Warning("picture \"" + file.string() + "\" cannot be read: " + stbi_failure_reason());
    return nullptr;
  }
  // The requested 4 channels fix the layout at RGBA; `channels` only reports what the file held.
  std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  auto texture = std::make_shared<Texture>(w, h, std::move(rgba));
  texture->SetName(file.stem().string());
  return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::string& resourcePath) {
  {
    // The lock is dropped before the file is read, so slow decoding does not hold up other
    // lookups.
    std::lock_guard lock(cache_mutex);
    auto it = Cache().find(resourcePath);
    if (it != Cache().end()) return it->second;
  }
  std::shared_ptr<Texture> texture;
  if (auto file = Resources::FindFile(resourcePath, {".png", ".jpg", ""})) texture = LoadFile(*file);
  if (!texture) Resources::ReportMissing(resourcePath);
  std::lock_guard lock(cache_mutex);
  Cache()[resourcePath] = texture;  // misses are cached too: asked for every frame
  return texture;
}

void Texture::ClearCache() {
  // Textures still held elsewhere live on; remembered misses go too, so those paths are searched
  // for again.
  std::lock_guard lock(cache_mutex);
  Cache().clear();
}

std::shared_ptr<Texture> Texture::Solid(const Vector4& color) {
  auto channel = [](float v) {
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, where plain truncation would give
    // 127.
    return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(v * 255.0f + 0.5f));
  };
  return std::make_shared<Texture>(
      1, 1, std::vector<std::uint8_t>{channel(color.r), channel(color.g), channel(color.b), channel(color.a)});
}

}  // namespace engine
