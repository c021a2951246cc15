/*
 * Adds one quad over the element's screen rectangle with the chosen part of the texture, tinted by
 * its colour; it is added even without a texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/OverlayDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::Populate(OverlayDrawList& list) const {
  const Rect area = rectTransform().screenRect();
  OverlayQuad quad;
  quad.min = area.min();
  quad.max = area.max();
  quad.texture = texture;
  quad.uvMin = uvRect.min();
  quad.uvMax = uvRect.max();
  quad.color = color;
  list.Add(quad);
}

}  // namespace engine
