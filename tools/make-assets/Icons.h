#pragma once

#include "Canvas.h"
#include "Sdf.h"

namespace orbwander::tools::icons {

// The interface's palette: white glyphs with a dark rim read on the bright terrain and on
// the dark panels alike; the accent marks what is pressed or to be touched.
inline const Color kInk = Color::Rgb(248, 249, 252);
inline const Color kRim = Color::Rgb(22, 28, 40, 0.72);
inline const Color kAccent = Color::Rgb(255, 168, 52);
inline const Color kSlate = Color::Rgb(44, 54, 72);

// Paints a glyph: a soft dark rim `rim` pixels wide, then the shape itself in `ink`.
void Glyph(Canvas& canvas, const Sdf& shape, const Color& ink = kInk, double rim = 6.0);

// An arrow from `from` to `to`: a shaft and a triangular head.
Sdf Arrow(Vec2 from, Vec2 to, double halfWidth, double headSize);
// A triangle head at `tip` pointing along the direction (dx, dy).
Sdf ArrowHead(Vec2 tip, double dx, double dy, double size);
// A right hand pointing up with the index finger; its fingertip is at `tip`. `scale` 1
// makes it about 130 pixels tall.
Sdf Hand(Vec2 tip, double scale);
// A mouse seen from above, centred on `centre`; `scale` 1 is about 180 pixels tall. The
// left and right buttons are returned separately so they can be highlighted.
struct MouseParts {
  Sdf body;
  Sdf leftButton;
  Sdf rightButton;
  Sdf wheel;
};
MouseParts Mouse(Vec2 centre, double scale);
// A phone outline (a frame with a screen), turned by `angle` radians.
Sdf Phone(Vec2 centre, Vec2 half, double angle);

}  // namespace orbwander::tools::icons
