/*
 * Builds sprites that pair a shared texture with a pixel rectangle kept inside it, and turns that
 * rectangle into texture coordinates. Both Create overloads end in the same clipping path and
 * refuse a null texture, so the coordinate methods can use the texture unchecked.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit) {
  if (!texture) return nullptr;
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  const float x0 = std::clamp(rect.xMin(), 0.0f, w), x1 = std::clamp(rect.xMax(), 0.0f, w);
  const float y0 = std::clamp(rect.yMin(), 0.0f, h), y1 = std::clamp(rect.yMax(), 0.0f, h);
  // A rectangle wholly outside collapses onto the nearest edge: in a texture 64 wide, x from 70 to
  // 90 becomes 64 to 64.
  const Rect clipped = Rect::MinMax({x0, y0}, {std::max(x0, x1), std::max(y0, y1)});
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
  return std::shared_ptr<Sprite>(new Sprite(std::move(texture), clipped, pivot, ppu));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
  if (!texture) return nullptr;
  const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), whole);
}

Vector2 Sprite::uvBottomLeft() const {
  const float w = static_cast<float>(std::max(texture_->width(), 1));
  const float h = static_cast<float>(std::max(texture_->height(), 1));
  // Pixel rows count up from the bottom but v counts down from the top: with height 100, yMin 25
  // gives v 0.75.
  return {rect_.xMin() / w, 1.0f - rect_.yMin() / h};
}

Vector2 Sprite::uvTopRight() const {
  const float w = static_cast<float>(std::max(texture_->width(), 1));
  const float h = static_cast<float>(std::max(texture_->height(), 1));
  return {rect_.xMax() / w, 1.0f - rect_.yMax() / h};
}

}  // namespace engine
