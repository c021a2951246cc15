#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"

namespace orbwander::tools {

class Picture;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

using Shader = std::function<Color(Point)>;

// Anti-aliased shapes painted only over their own bounds, so a frame stays cheap to draw.

// A convex polygon (either winding). `grow` widens it by that many pixels, so faces that
// share an edge overlap instead of leaving a seam of background between them.
void FillConvex(Canvas& canvas, const std::vector<Point>& corners, const Shader& color, double grow = 0.0);
void FillDisc(Canvas& canvas, Point centre, double radius, const Shader& color);
void FillRoundRect(Canvas& canvas, Point min, Point max, double radius, const Color& color);
// The whole canvas from `top` to `bottom`.
void VerticalGradient(Canvas& canvas, const Color& top, const Color& bottom);
// A picture centred on `centre`, its longer side `size` pixels, turned by `angle` radians,
// multiplied by `tint` (its alpha fades the picture).
void DrawPicture(Canvas& canvas, const Picture& picture, Point centre, double size, double angle = 0.0,
                 const Color& tint = {1.0, 1.0, 1.0, 1.0});

// The canvas as 8-bit RGB rows from the top, rounded to nearest: the encoder's input.
std::vector<std::uint8_t> RgbBytes(const Canvas& canvas);

}  // namespace orbwander::tools
