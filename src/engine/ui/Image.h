#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

enum class FillOrigin { Left, Right };

// A sprite (or, without one, a plain colour) stretched over the element's rectangle. The fill
// fraction shows only part of it, filling horizontally from fillOrigin: a bar at 0.25 covers
// the left quarter of its rectangle with the left quarter of its picture.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  float fillAmount = 1.0f;  // 0..1; outside is clamped
  FillOrigin fillOrigin = FillOrigin::Left;

  void Populate(OverlayDrawList& list) const override;
};

}  // namespace engine
