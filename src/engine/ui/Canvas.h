#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

// A screen overlay that holds user-interface elements (its object's descendants). Canvases are
// drawn after the 3D frame, lower sortingOrder first (equal orders in creation order); within
// a canvas, elements are drawn in hierarchy order, later on top. A disabled canvas draws
// nothing and takes no pointer events; a canvas inside another one is drawn in its place.
//
// A top-level canvas covers the whole screen and scales its content with the screen: one
// canvas unit is scaleFactor() pixels, chosen so that a layout made for referenceResolution
// keeps its proportions on any screen (blending the width and height ratios in log space by
// matchWidthOrHeight: 0 follows the width, 1 the height).
class Canvas : public Component {
 public:
  static constexpr float kDefaultReferenceWidth = 800.0f;
  static constexpr float kDefaultReferenceHeight = 480.0f;

  Canvas();
  ~Canvas() override;

  int sortingOrder = 0;
  bool scaleWithScreenSize = true;
  Vector2 referenceResolution{kDefaultReferenceWidth, kDefaultReferenceHeight};
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit for a screen of the given size.
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  float scaleFactor() const;
  // True when no ancestor has a canvas: this one covers the screen.
  bool isRootCanvas() const;

  void OnCreate() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
