/*
 * Takes the clip planes out of a matrix and measures boxes against them and against points.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4& m) {
  // Rows of the matrix (glm is column major: m[col][row]).
  auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps -w <= x <= w, so w + x and w - x are the left and right planes, positive
  // inside.
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vector4& p : planes_) {
    const float len = glm::length(Vector3(p));
    if (len > 0) p /= len;
  }
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const Vector4& p : planes_) {
    const Vector3 n(p);
    // How far the box reaches from its centre along the normal.
    const float reach = glm::dot(glm::abs(n), box.extents);
    if (glm::dot(n, box.center) + p.w + reach < 0) return false;
  }
  return true;
}

float DistanceToBox(const Vector3& point, const Bounds& box) {
  const Vector3 d = glm::max(glm::abs(point - box.center) - box.extents, Vector3(0));
  return glm::length(d);
}

}  // namespace engine
