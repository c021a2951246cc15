/*
 * Builds the interface's shapes as signed distance functions and paints them with a rim. The
 * builders only compose functions, so a caller can still move, join or cut a result before Glyph
 * or a fill turns it into pixels. Sizes are in pixels and y grows downwards, which is why larger y
 * values lie below a fingertip or a centre.
 */
#include "Icons.h"

#include <cmath>
#include <utility>

namespace orbwander::tools::icons {

void Glyph(Canvas& canvas, const Sdf& shape, const Color& ink, double rim) {
  // The rim goes first so that the ink covers its inner part. With a rim of 6 it is solid up to
  // 1.2 pixels outside the shape and fades out at 4.8.
  Fill(canvas, sdf::Grow(shape, rim * 0.5), kRim, rim * 0.6);
  Fill(canvas, shape, ink);
}

Sdf ArrowHead(Vec2 tip, double dx, double dy, double size) {
  // The direction is divided by its length, so it must not be zero; Arrow likewise needs two
  // distinct ends.
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / len;
  const double uy = dy / len;
  // The front corner sits 3 pixels behind the tip and the shape is then grown by 3, so the rounded
  // point still lands on `tip`.
  const Vec2 back{tip.x - ux * size, tip.y - uy * size};
  const double side = size * 0.8;
  // Slightly rounded so the point does not flicker when the picture is shrunk.
  return sdf::Grow(sdf::Polygon({{tip.x - ux * 3.0, tip.y - uy * 3.0},
                                 {back.x - uy * side, back.y + ux * side},
                                 {back.x + uy * side, back.y - ux * side}}),
                   3.0);
}

Sdf Arrow(Vec2 from, Vec2 to, double halfWidth, double headSize) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // The shaft stops inside the head, a fifth of `headSize` beyond its base, so no seam shows
  // between the two.
  const Vec2 neck{to.x - dx / len * headSize * 0.8, to.y - dy / len * headSize * 0.8};
  return sdf::Union(sdf::Segment(from, neck, halfWidth), ArrowHead(to, dx, dy, headSize));
}

Sdf Hand(Vec2 tip, double s) {
  auto at = [&](double x, double y) { return Vec2{tip.x + x * s, tip.y + y * s}; };
  // The segment starts 14 units down and its cap has a radius of 14, so the finger's top touches
  // `tip` exactly.
  Sdf index = sdf::Segment(at(0, 14), at(0, 66), 14 * s);
  Sdf palm = sdf::Box(at(26, 100), {40 * s, 34 * s}, 18 * s);
  Sdf middle = sdf::Segment(at(29, 58), at(29, 76), 14 * s);
  Sdf ring = sdf::Segment(at(54, 64), at(54, 80), 13 * s);
  Sdf little = sdf::Segment(at(75, 74), at(75, 88), 11 * s);
  Sdf thumb = sdf::Segment(at(-8, 108), at(-30, 78), 12 * s);
  Sdf wrist = sdf::Box(at(30, 130), {32 * s, 12 * s}, 6 * s);
  Sdf hand = sdf::Union(sdf::Union(sdf::Union(index, palm), sdf::Union(middle, ring)),
                        sdf::Union(sdf::Union(little, thumb), wrist));
  // Knuckle creases, cut as thin gaps so the folded fingers read as fingers.
  Sdf creases =
      sdf::Union(sdf::Segment(at(14.5, 62), at(14.5, 84), 1.6 * s), sdf::Segment(at(41.5, 66), at(41.5, 88), 1.6 * s));
  creases = sdf::Union(creases, sdf::Segment(at(64.5, 74), at(64.5, 92), 1.6 * s));
  // The creases are cut after everything is joined; cut from a single finger, they would be filled
  // again by the palm.
  return sdf::Subtract(hand, creases);
}

MouseParts Mouse(Vec2 centre, double s) {
  const Vec2 half{58 * s, 88 * s};
  Sdf body = sdf::Box(centre, half, 56 * s);
  const double splitY = centre.y - 18 * s;
  // Each button stops this far short of the centre line and of the split, which leaves a slit of 7
  // units between the two. The body stays whole beneath them, so the buttons have to be painted
  // after it.
  const double gap = 3.5 * s;
  Sdf top = sdf::Intersect(body, sdf::Box({centre.x, splitY - 60 * s}, {70 * s, 60 * s - gap}, 0));
  Sdf left = sdf::Intersect(top, sdf::Box({centre.x - 40 * s, centre.y - 100 * s}, {40 * s - gap, 100 * s}, 0));
  Sdf right = sdf::Intersect(top, sdf::Box({centre.x + 40 * s, centre.y - 100 * s}, {40 * s - gap, 100 * s}, 0));
  Sdf wheel = sdf::Segment({centre.x, splitY - 44 * s}, {centre.x, splitY - 22 * s}, 8 * s);
  return {std::move(body), std::move(left), std::move(right), std::move(wheel)};
}

Sdf Phone(Vec2 centre, Vec2 half, double angle) {
  Sdf frame = sdf::Box(centre, half, 16, angle);
  // The screen is a hole, so whatever was painted before shows through it. `half` must exceed 10
  // by 22 for a screen to remain.
  Sdf screen = sdf::Box(centre, {half.x - 10, half.y - 22}, 4, angle);
  return sdf::Subtract(frame, screen);
}

}  // namespace orbwander::tools::icons
