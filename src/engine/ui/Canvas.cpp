/*
 * Ties a canvas to its world's UiSystem and works out how many screen pixels one canvas unit
 * takes. Creation registers the canvas and destruction takes it out again. The scale is computed
 * anew from the screen size on each call.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas::Canvas() = default;

Canvas::~Canvas() {
  // A canvas destroyed before OnCreate ran was never registered.
  if (!registered_) return;
  if (auto* ui = gameObject().world().FindSubsystem<UiSystem>()) ui->Unregister(*this);
}

void Canvas::OnCreate() {
  RectTransform::Of(gameObject());
  gameObject().world().GetSubsystem<UiSystem>().Register(*this);
  registered_ = true;
  // Runs last, when the rectangle exists and the canvas is registered.
  gameObject().world().GetSubsystem<UiSystem>().UpdateLayout();
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float w = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float h = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = matchWidthOrHeight < 0 ? 0 : matchWidthOrHeight > 1 ? 1 : matchWidthOrHeight;
  // With a reference of 800x480, a 1600x480 screen gives w = 1 and h = 0; match 0.5 yields 2^0.5,
  // about 1.41.
  return std::exp2(w + (h - w) * match);
}

float Canvas::scaleFactor() const { return ScaleFactorFor(Screen::width(), Screen::height()); }

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

}  // namespace engine
