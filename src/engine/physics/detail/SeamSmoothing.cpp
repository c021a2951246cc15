/*
 * Rewrites the contact between a sphere and a mesh triangle as if the sphere touched the
 * triangle's whole plane. The callback first finds out which object is which, then turns the face
 * normal towards the sphere and compares it with the contact normal. Only when the two are close
 * does it replace the normal, both contact points and the distance; otherwise the point stays
 * untouched and the result is false.
 */
#include "engine/physics/detail/SeamSmoothing.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>

namespace engine::physics_detail {
namespace {
bool IsTriangle(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE;
}
bool IsSphere(const btCollisionObjectWrapper* w) {
  return w->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}
}  // namespace

bool SmoothSeamContact(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int /*part0*/, int /*index0*/,
                       const btCollisionObjectWrapper* object1, int /*part1*/, int /*index1*/) {
  const btCollisionObjectWrapper* tri = nullptr;
  const btCollisionObjectWrapper* ball = nullptr;
  bool triangleIsB = false;
  if (IsTriangle(object1) && IsSphere(object0)) {
    tri = object1;
    ball = object0;
    triangleIsB = true;
  } else if (IsTriangle(object0) && IsSphere(object1)) {
    tri = object0;
    ball = object1;
  } else {
    return false;
  }

  const auto* triangle = static_cast<const btTriangleShape*>(tri->getCollisionShape());
  const btTransform& frame = tri->getWorldTransform();
  const btVector3 v0 = frame(triangle->m_vertices1[0]);
  const btVector3 v1 = frame(triangle->m_vertices1[1]);
  const btVector3 v2 = frame(triangle->m_vertices1[2]);
  btVector3 face = (v1 - v0).cross(v2 - v0);
  // The cross product of a triangle without area has no usable direction and could not be
  // normalized.
  if (face.length2() < btScalar(1e-12)) return false;
  face.normalize();

  const btVector3 centre = ball->getWorldTransform().getOrigin();
  btScalar height = (centre - v0).dot(face);
  if (height < 0) {  // both sides of a mesh collide: use the side the ball is on
    face = -face;
    height = -height;
  }
  // Bullet's normal points from B towards A, so it is flipped when the ball is B.
  const btVector3 towardsBall = triangleIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
  static const btScalar kMinCos = std::cos(btScalar(kSeamSmoothingDegrees) * SIMD_PI / 180);
  // Both vectors have unit length, so the dot product is the cosine of their angle: 30 degrees
  // gives about 0.866, and a smaller value means a steeper contact.
  if (towardsBall.dot(face) < kMinCos) return false;

  const btScalar radius = static_cast<const btSphereShape*>(ball->getCollisionShape())->getRadius();
  // The foot of the perpendicular may lie outside the triangle, which is what makes neighbouring
  // coplanar triangles act as one surface.
  const btVector3 onFace = centre - face * height;
  const btVector3 onBall = centre - face * radius;
  if (triangleIsB) {
    point.m_normalWorldOnB = face;
    point.m_positionWorldOnB = onFace;
    point.m_positionWorldOnA = onBall;
    // Bullet recomputes the world points from the local ones when it refreshes a manifold, so both
    // sets must agree.
    point.m_localPointA = ball->getCollisionObject()->getWorldTransform().invXform(onBall);
    point.m_localPointB = tri->getCollisionObject()->getWorldTransform().invXform(onFace);
  } else {
    point.m_normalWorldOnB = -face;
    point.m_positionWorldOnB = onBall;
    point.m_positionWorldOnA = onFace;
    point.m_localPointA = tri->getCollisionObject()->getWorldTransform().invXform(onFace);
    point.m_localPointB = ball->getCollisionObject()->getWorldTransform().invXform(onBall);
  }
  // Negative means overlap: a radius of 0.5 with the centre 0.48 above the plane gives -0.02.
  point.m_distance1 = height - radius;
  return true;
}

}  // namespace engine::physics_detail
