#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

namespace orbwander {

// The screen's pictures by resource path ("GUI/pause"), each loaded once and cut into a sprite
// of the whole picture, pivot at its centre, 50 pixels per unit. A missing picture is tried
// once and stays none (the texture loader logs it).
class PictureCache {
 public:
  static constexpr float kPixelsPerUnit = 50.0f;

  struct Picture {
    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::Sprite> sprite;
  };

  const Picture& Get(const std::string& resourcePath);

 private:
  std::unordered_map<std::string, Picture> pictures_;
};

}  // namespace orbwander
