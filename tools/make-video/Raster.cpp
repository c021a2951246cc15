/*
 * Paints anti-aliased shapes, gradients and pictures onto a Canvas and converts the result to
 * bytes. The shape and picture painters get a pixel box from Clip, then visit each pixel centre in
 * it. For shapes, the signed distance to the outline becomes a coverage from 0 to 1, which is
 * handed to Canvas::Blend with the colour; pictures are sampled through the inverse rotation
 * instead. Blending is cumulative, so the order of calls decides what lies on top.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

#include "Picture.h"

namespace orbwander::tools {
namespace {

struct Bounds {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};

// One pixel is added on each side because coverage reaches half a pixel past the outline. A shape
// wholly off the canvas gives a start at or beyond the end, so the callers' loops do not run.
Bounds Clip(const Canvas& canvas, double minX, double minY, double maxX, double maxY) {
  return {std::max(0, static_cast<int>(std::floor(minX)) - 1), std::max(0, static_cast<int>(std::floor(minY)) - 1),
          std::min(canvas.width(), static_cast<int>(std::ceil(maxX)) + 1),
          std::min(canvas.height(), static_cast<int>(std::ceil(maxY)) + 1)};
}

// One edge as a line a x + b y + c, positive inside and measured in pixels.
struct Edge {
  double a, b, c;
};

}  // namespace

void FillConvex(Canvas& canvas, const std::vector<Point>& corners, const Shader& color, double grow) {
  if (corners.size() < 3) return;
  double area = 0.0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % corners.size()];
    area += p.x * q.y - q.x * p.y;
  }
  // The sum is twice the signed area. Near zero the corners lie on a line, and there is no inside
  // to fill.
  if (std::abs(area) < 1e-9) return;
  // The sign tells the winding and flips the normals to point inwards. For (0,0), (10,0), (10,10),
  // (0,10) the sum is 200, so side is 1 and the first edge becomes a = 0, b = 1, c = 0: the
  // distance is simply y.
  const double side = area > 0 ? 1.0 : -1.0;
  std::vector<Edge> edges;
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % corners.size()];
    const double length = std::hypot(q.x - p.x, q.y - p.y);
    // Repeated corners have no direction and would divide by zero; the remaining edges still close
    // the shape.
    if (length < 1e-9) continue;
    const double a = -(q.y - p.y) / length * side;
    const double b = (q.x - p.x) / length * side;
    edges.push_back({a, b, -(a * p.x + b * p.y)});
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const Bounds box = Clip(canvas, minX - grow, minY - grow, maxX + grow, maxY + grow);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Point p{x + 0.5, y + 0.5};
      // In a convex shape the nearest edge decides, so the smallest distance is kept; it is
      // negative outside.
      double inside = 1e9;
      for (const Edge& e : edges) inside = std::min(inside, e.a * p.x + e.b * p.y + e.c);
      // A pixel centre exactly on an edge gets one half. With no grow, a centre 0.25 outside gets
      // 0.25, and from 0.5 outside it gets nothing.
      const double coverage = std::clamp(inside + grow + 0.5, 0.0, 1.0);
      if (coverage > 0.0) canvas.Blend(x, y, color(p), coverage);
    }
  }
}

void FillDisc(Canvas& canvas, Point centre, double radius, const Shader& color) {
  const Bounds box = Clip(canvas, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const Point p{x + 0.5, y + 0.5};
      // The same half-pixel ramp as for polygons: with radius 5, a centre 5.2 away gets 0.3.
      const double coverage = std::clamp(radius - std::hypot(p.x - centre.x, p.y - centre.y) + 0.5, 0.0, 1.0);
      if (coverage > 0.0) canvas.Blend(x, y, color(p), coverage);
    }
  }
}

void FillRoundRect(Canvas& canvas, Point min, Point max, double radius, const Color& color) {
  const Bounds box = Clip(canvas, min.x, min.y, max.x, max.y);
  const double hx = (max.x - min.x) / 2, hy = (max.y - min.y) / 2;
  const double cx = min.x + hx, cy = min.y + hy;
  // Keeps the corners from overlapping: a 20 by 10 box asked for radius 50 gets 5, which makes its
  // short ends half circles.
  radius = std::min({radius, hx, hy});
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      // Distances beyond an inner box that is smaller by the radius on every side. Only when both
      // are positive is the point in a corner zone, where the hypot below measures to the corner's
      // centre; elsewhere the larger one alone decides.
      const double qx = std::abs(x + 0.5 - cx) - (hx - radius);
      const double qy = std::abs(y + 0.5 - cy) - (hy - radius);
      const double outside =
          std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
      const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
      if (coverage > 0.0) canvas.Blend(x, y, color, coverage);
    }
  }
}

void VerticalGradient(Canvas& canvas, const Color& top, const Color& bottom) {
  for (int y = 0; y < canvas.height(); ++y) {
    // Mixed at row centres: a canvas 4 rows high uses 1/8, 3/8, 5/8 and 7/8.
    const Color c = Color::Mix(top, bottom, (y + 0.5) / canvas.height());
    for (int x = 0; x < canvas.width(); ++x) canvas.Set(x, y, c);
  }
}

void DrawPicture(Canvas& canvas, const Picture& picture, Point centre, double size, double angle, const Color& tint) {
  const double scale = size / std::max(picture.width(), picture.height());
  const double hw = picture.width() * scale / 2, hh = picture.height() * scale / 2;
  const double cs = std::cos(angle), sn = std::sin(angle);
  // Half the diagonal, so the box holds the picture at any angle.
  const double reach = std::hypot(hw, hh);
  const Bounds box = Clip(canvas, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      // Back into the picture's own frame.
      const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
      const double lx = cs * dx + sn * dy, ly = -sn * dx + cs * dy;
      // The extra pixel leaves room for the soft rim that Sample produces just outside the
      // picture.
      if (std::abs(lx) > hw + 1 || std::abs(ly) > hh + 1) continue;
      const Color c = picture.Sample((lx + hw) / (2 * hw), (ly + hh) / (2 * hh));
      if (c.a <= 0.0) continue;
      // Sample returns straight colour, so the tint multiplies RGB alone and its alpha goes in as
      // coverage.
      canvas.Blend(x, y, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a}, tint.a);
    }
  }
}

std::vector<std::uint8_t> RgbBytes(const Canvas& canvas) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()) *
                                3);
  // Clamped before scaling so the cast cannot overflow; 0.5 becomes 127.5 + 0.5, which is 128.
  // Alpha is dropped.
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  std::uint8_t* to = out.data();
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x, to += 3) {
      const Color& c = canvas.At(x, y);
      to[0] = byte(c.r);
      to[1] = byte(c.g);
      to[2] = byte(c.b);
    }
  }
  return out;
}

}  // namespace orbwander::tools
