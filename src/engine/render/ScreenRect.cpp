/*
 * Projects world boxes to screen rectangles, then merges them and tests them for overlap. An empty
 * rectangle overlaps nothing and adds nothing to a union.
 */
#include "engine/render/ScreenRect.h"

#include <algorithm>

namespace engine {

bool ScreenRect::Overlaps(const ScreenRect& other) const {
  if (empty() || other.empty()) return false;
  return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
}

void ScreenRect::Add(const ScreenRect& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

ScreenRect ScreenRectOf(const Bounds& box, const Matrix4& clipFromWorld) {
  constexpr float kNearestW = 1e-4f;
  const Vector3 lo = box.min(), hi = box.max();
  ScreenRect rect;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
    const Vector4 clip = clipFromWorld * Vector4(p, 1.0f);
    // Dividing by a w near zero or below it would throw the corner far off or mirror it, so one
    // such corner gives up the tight bound.
    if (clip.w <= kNearestW) return ScreenRect::Whole();
    const Vector2 ndc = Vector2(clip.x, clip.y) / clip.w;
    rect.min = corner == 0 ? ndc : glm::min(rect.min, ndc);
    rect.max = corner == 0 ? ndc : glm::max(rect.max, ndc);
  }
  // Each side is clipped alone: x from 1.2 to 1.5 becomes min 1.2, max 1, which empty()
  // recognises.
  rect.min = glm::max(rect.min, Vector2(-1, -1));
  rect.max = glm::min(rect.max, Vector2(1, 1));
  return rect;  // empty when the box lies beside the view
}

}  // namespace engine
