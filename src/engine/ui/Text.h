#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A string (UTF-8) drawn in the element's rectangle: fontSize is in canvas units, so text
// grows with the screen like the rest of the layout. Lines break at '\n' and, with wrap, at
// spaces before the rectangle's width; text that does not fit overflows the rectangle.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  std::shared_ptr<Font> font;  // none: the default font
  // A rim of this colour around every glyph (none while transparent), outlineWidth canvas
  // units wide: text that stays readable over whatever the scene shows behind it.
  Vector4 outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  bool HasOutline() const { return outlineColor.w > 0 && outlineWidth > 0; }

  void Populate(OverlayDrawList& list) const override;
};

}  // namespace engine
