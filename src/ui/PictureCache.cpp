/*
 * Looks a picture up by its path and, on the first request, loads its texture and cuts the sprite
 * from it.
 */
#include "ui/PictureCache.h"

#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace orbwander {

const PictureCache::Picture& PictureCache::Get(const std::string& resourcePath) {
  auto found = pictures_.find(resourcePath);
  if (found != pictures_.end()) return found->second;
  Picture picture;
  picture.texture = engine::Texture::Load(resourcePath);
  if (picture.texture) {
    const engine::Rect whole{0, 0, static_cast<float>(picture.texture->width()),
                             static_cast<float>(picture.texture->height())};
    picture.sprite = engine::Sprite::Create(picture.texture, whole, engine::Vector2(0.5f, 0.5f), kPixelsPerUnit);
  }
  // Stored even when the load failed, which stops a second try. Map elements stay put on rehash,
  // so references handed out earlier remain valid.
  return pictures_.emplace(resourcePath, std::move(picture)).first->second;
}

}  // namespace orbwander
