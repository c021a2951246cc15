#pragma once

#include <memory>

#include "engine/scene/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Texture;

// A part of a picture to show in an image. The rectangle is in the picture's pixels with the
// origin at its bottom left; the pivot is a fraction of the rectangle.
class Sprite {
 public:
  static constexpr float kDefaultPixelsPerUnit = 50.0f;

  // None when there is no texture. An empty or oversized rectangle is clipped to the picture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                        const Vector2& pivot = Vector2(0.5f, 0.5f),
                                        float pixelsPerUnit = kDefaultPixelsPerUnit);
  // The whole picture, pivot at its centre.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  const Vector2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Texture coordinates of the rectangle's lower-left and upper-right corners (v = 0 at the
  // picture's top row, as the overlay expects).
  Vector2 uvBottomLeft() const;
  Vector2 uvTopRight() const;

 private:
  Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit);

  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
