/*
 * Draws the element as one quad, cut down to its fill fraction. Position and texture coordinates
 * are cut by the same share, so the picture is cropped, not squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/OverlayDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

void Image::Populate(OverlayDrawList& list) const {
  // std::clamp would let NaN through, and it would then draw as a full bar.
  const float fill = std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  const Rect area = rectTransform().screenRect();
  OverlayQuad quad;
  quad.min = area.min();
  quad.max = area.max();
  quad.color = color;
  if (sprite) {
    quad.texture = sprite->texture();
    // The quad's uvMin is the top-left corner, so it mixes the sprite's left and top edges.
    quad.uvMin = {sprite->uvBottomLeft().x, sprite->uvTopRight().y};
    quad.uvMax = {sprite->uvTopRight().x, sprite->uvBottomLeft().y};
  }
  if (fill < 1) {
    const float width = area.width * fill;
    const float uvWidth = (quad.uvMax.x - quad.uvMin.x) * fill;
    if (fillOrigin == FillOrigin::Left) {
      quad.max.x = quad.min.x + width;
      quad.uvMax.x = quad.uvMin.x + uvWidth;
    } else {
      // A width of 200 at 0.25 keeps the rightmost 50 pixels.
      quad.min.x = quad.max.x - width;
      quad.uvMin.x = quad.uvMax.x - uvWidth;
    }
  }
  list.Add(quad);
}

}  // namespace engine
