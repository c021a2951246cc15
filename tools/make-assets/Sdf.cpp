/*
 * Describes shapes as functions of a point and paints them. Each combinator takes its operands by
 * value and moves them into a new closure, so a finished shape owns everything it needs. Nothing
 * is evaluated until FillShaded calls the outermost function at each pixel, and that call runs
 * down through the nested shapes. Fill is the same pass with a single colour.
 */
#include "Sdf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orbwander::tools {
namespace sdf {
namespace {

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const double px = p.x - a.x;
  const double py = p.y - a.y;
  const double bx = b.x - a.x;
  const double by = b.y - a.y;
  const double len2 = bx * bx + by * by;
  // The nearest point is the projection onto the line, held between the ends. A segment without
  // length counts as a point, which avoids dividing by zero.
  const double t = len2 > 0.0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0.0;
  return Length(px - bx * t, py - by * t);
}

double NormaliseAngle(double a) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  // fmod keeps the sign of its argument, so a negative remainder needs one more turn.
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

}  // namespace

Sdf Circle(Vec2 centre, double radius) {
  return [=](Vec2 p) { return Length(p.x - centre.x, p.y - centre.y) - radius; };
}

Sdf Box(Vec2 centre, Vec2 half, double cornerRadius, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return [=](Vec2 p) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    // Turns the point back into the box's own frame and folds the four quadrants into one. What is
    // measured is a smaller box, inset by the corner radius, which is given back at the end. With
    // a half width of 40 and a radius of 18, a point 50 to the right gives 28 - 18 = 10.
    const double lx = std::abs(c * dx + s * dy) - (half.x - cornerRadius);
    const double ly = std::abs(-s * dx + c * dy) - (half.y - cornerRadius);
    const double outside = Length(std::max(lx, 0.0), std::max(ly, 0.0));
    return outside + std::min(std::max(lx, ly), 0.0) - cornerRadius;
  };
}

Sdf Segment(Vec2 a, Vec2 b, double halfWidth) {
  return [=](Vec2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

Sdf Polygon(std::vector<Vec2> corners) {
  return [corners = std::move(corners)](Vec2 p) {
    double best = 1e30;
    bool inside = false;
    const std::size_t n = corners.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vec2 a = corners[i];
      const Vec2 b = corners[j];
      best = std::min(best, SegmentDistance(p, a, b));
      // Counts the edges to the right of the point; an odd number means inside. Comparing with >
      // on both ends counts a shared corner once and skips level edges, so the division never
      // meets zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Sdf Arc(Vec2 centre, double radius, double halfWidth, double from, double to) {
  // Wrapping lets an arc pass through angle zero: from 5.5 to 0.5 the span is 1.28. A difference
  // of exactly one turn becomes zero, not a full circle.
  const double span = NormaliseAngle(to - from);
  const Vec2 start{centre.x + radius * std::cos(from), centre.y - radius * std::sin(from)};
  const Vec2 end{centre.x + radius * std::cos(to), centre.y - radius * std::sin(to)};
  return [=](Vec2 p) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double angle = NormaliseAngle(std::atan2(-dy, dx) - from);
    if (angle <= span) return std::abs(Length(dx, dy) - radius) - halfWidth;
    // Outside the span the nearer end point decides, which gives the round ends.
    return std::min(Length(p.x - start.x, p.y - start.y), Length(p.x - end.x, p.y - end.y)) - halfWidth;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf b) {
  // Negating a distance swaps inside and outside, so this keeps what is in `a` and not in `b`.
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

Sdf Grow(Sdf a, double amount) {
  return [a = std::move(a), amount](Vec2 p) { return a(p) - amount; };
}

Sdf Outline(Sdf a, double halfWidth) {
  return [a = std::move(a), halfWidth](Vec2 p) { return std::abs(a(p)) - halfWidth; };
}

Sdf MirrorX(Sdf a, double axis) {
  // The point is mirrored rather than the shape; Move and Rotate likewise apply the inverse change
  // to the point.
  return [a = std::move(a), axis](Vec2 p) { return a({2.0 * axis - p.x, p.y}); };
}

Sdf Move(Sdf a, Vec2 offset) {
  return [a = std::move(a), offset](Vec2 p) { return a({p.x - offset.x, p.y - offset.y}); };
}

// A positive angle turns the shape clockwise on screen because y grows downwards, as in Box but
// opposite to the angles of Arc.
Sdf Rotate(Sdf a, Vec2 centre, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return [a = std::move(a), centre, c, s](Vec2 p) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return a({centre.x + c * dx + s * dy, centre.y - s * dx + c * dy});
  };
}

}  // namespace sdf

void Fill(Canvas& canvas, const Sdf& shape, const Color& color, double softness) {
  // Dividing the distance stretches the edge, so coverage falls from full to none over `softness`
  // pixels, centred on the outline. It must be greater than zero.
  FillShaded(
      canvas, [&](Vec2 p) { return shape(p) / softness; }, [&](Vec2) { return color; });
}

void FillShaded(Canvas& canvas, const Sdf& shape, const std::function<Color(Vec2)>& color) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Vec2 p{x + 0.5, y + 0.5};
      // Sampled at the pixel's centre: an outline passing right through it gives half coverage,
      // and half a pixel either way gives all or nothing.
      const double coverage = std::clamp(0.5 - shape(p), 0.0, 1.0);
      if (coverage > 0.0) canvas.Blend(x, y, color(p), coverage);
    }
  }
}

}  // namespace orbwander::tools
