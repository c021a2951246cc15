#pragma once

#include <functional>
#include <vector>

#include "Canvas.h"

namespace orbwander::tools {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

// A signed distance in pixels (negative inside) for every point of the picture; shapes are
// combined as functions and painted with one anti-aliased pass.
using Sdf = std::function<double(Vec2)>;

namespace sdf {

Sdf Circle(Vec2 centre, double radius);
// A rectangle with rounded corners, turned by `angle` radians about its centre.
Sdf Box(Vec2 centre, Vec2 half, double cornerRadius, double angle = 0.0);
// A line with round caps.
Sdf Segment(Vec2 a, Vec2 b, double halfWidth);
// A closed polygon, corners in order (either winding).
Sdf Polygon(std::vector<Vec2> corners);
// The band of half width `halfWidth` around a circle, only between the angles `from` and `to`
// (radians, counter-clockwise on screen; y grows downwards) with round ends.
Sdf Arc(Vec2 centre, double radius, double halfWidth, double from, double to);

Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// Grows (positive) or shrinks (negative) a shape; growing also rounds its corners.
Sdf Grow(Sdf a, double amount);
// The outline of a shape, `halfWidth` either side of its edge.
Sdf Outline(Sdf a, double halfWidth);
// The shape mirrored about the vertical line x = axis.
Sdf MirrorX(Sdf a, double axis);
Sdf Move(Sdf a, Vec2 offset);
Sdf Rotate(Sdf a, Vec2 centre, double angle);

}  // namespace sdf

// Paints a shape with one colour; `softness` widens the edge (1 is a crisp anti-aliased one).
void Fill(Canvas& canvas, const Sdf& shape, const Color& color, double softness = 1.0);
// Paints a shape with a colour chosen per point.
void FillShaded(Canvas& canvas, const Sdf& shape, const std::function<Color(Vec2)>& color);

}  // namespace orbwander::tools
