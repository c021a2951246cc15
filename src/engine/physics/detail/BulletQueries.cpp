// The casts of BulletScene: rays and box sweeps filtered by layer, one hit per collider.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/BulletScene.h"
#include "engine/physics/Collider.h"
#include "LinearMath/btAabbUtil2.h"
#include "engine/physics/detail/LeanDynamicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_detail {
namespace {

// Casts longer than this are cut here: Bullet works in floats.
constexpr float kLongestCast = 1e5f;
// A box cast's box is at least this thick (a zero depth is allowed by callers).
constexpr btScalar kThinnestBox = 1e-3f;

// The layer comes from the collider that answers for the object as a whole. A body's parts all sit
// on one game object, so they pass or fail the mask together.
bool Allowed(const btCollisionObject* object, std::uint32_t mask) {
  const Collider* collider = BulletScene::ColliderOf(object);
  if (!collider) return false;
  const int layer = collider->gameObject().layer();
  // The range test comes before the shift, because shifting a 32-bit value by 32 or more, or by a
  // negative count, is undefined. Layer 3 tests the mask value 8.
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// A segment from + delta * t, t in [0, 1], prepared for many box tests.
struct Segment {
  Segment(const btVector3& start, const btVector3& d) : from(start), delta(d) {
    for (int axis = 0; axis < 3; ++axis) {
      // Along an axis it does not move, the slab test below sees +-inf and keeps or drops the box
      // by where the segment lies.
      inverse[axis] = std::fabs(d[axis]) > btScalar(1e-12) ? 1 / d[axis] : std::numeric_limits<btScalar>::infinity();
    }
  }
  // Whether the segment, up to tMax, meets the box.
  bool Hits(const btVector3& low, const btVector3& high, btScalar tMax) const {
    // Narrows the interval [t0, t1] in which the segment is inside the slabs of all axes; an empty
    // interval is a miss. From x = 0 with delta 10, a box from 2 to 4 gives 0.2 to 0.4, so with
    // tMax at 0.15 the box is rejected.
    btScalar t0 = 0;
    btScalar t1 = tMax;
    for (int axis = 0; axis < 3; ++axis) {
      // A motionless axis is decided by position alone. Multiplying by infinity would give NaN
      // when the start lies exactly on a face.
      if (inverse[axis] == std::numeric_limits<btScalar>::infinity()) {
        if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
        continue;
      }
      btScalar a = (low[axis] - from[axis]) * inverse[axis];
      btScalar b = (high[axis] - from[axis]) * inverse[axis];
      // Moving towards smaller coordinates, the segment reaches the high face first.
      if (a > b) std::swap(a, b);
      t0 = a > t0 ? a : t0;
      t1 = b < t1 ? b : t1;
      if (t0 > t1) return false;
    }
    return true;
  }
  btVector3 from;
  btVector3 delta;
  btScalar inverse[3];
};

// Bullet marks a compound's child by a shape part of -1 and puts the child's index in the triangle
// field. A mesh hit has a real part number and a lone convex shape has no info; both give -1,
// meaning no child.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info && info->m_shapePart < 0 ? info->m_triangleIndex : -1;
}

struct Candidate {
  const btCollisionObject* object = nullptr;
  int child = -1;
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

// Keeps the nearest hit of every object.
void Keep(std::vector<Candidate>& found, const Candidate& hit) {
  // Matching is by object, so a body of several parts keeps one candidate, whose child is the
  // nearest part hit. On equal fractions the first one found stays.
  for (Candidate& c : found) {
    if (c.object == hit.object) {
      if (hit.fraction < c.fraction) c = hit;
      return;
    }
  }
  found.push_back(hit);
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, bool nearestOnly)
      : from_(from), to_(to), nearestOnly_(nearestOnly) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Candidate hit;
    hit.object = result.m_collisionObject;
    hit.child = ChildIndexOf(result.m_localShapeInfo);
    hit.fraction = result.m_hitFraction;
    hit.point = from_.lerp(to_, result.m_hitFraction);
    // Only the rotation is applied, since a normal is a direction and must not pick up the
    // object's position.
    hit.normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : hit.object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    Keep(found, hit);
    m_collisionObject = hit.object;
    // Nearest only: later candidates must be closer. All hits: keep looking everywhere, and
    // within one mesh only for closer triangles.
    if (nearestOnly_) m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
    return result.m_hitFraction;
  }

  std::vector<Candidate> found;

 private:
  btVector3 from_;
  btVector3 to_;
  bool nearestOnly_;
};

// The closest fraction is never lowered here, so a near hit does not hide objects farther along
// the sweep.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    Candidate hit;
    hit.object = result.m_hitCollisionObject;
    hit.child = ChildIndexOf(result.m_localShapeInfo);
    hit.fraction = result.m_hitFraction;
    // Despite its name, Bullet delivers this point in world space, so it needs no transform.
    hit.point = result.m_hitPointLocal;
    hit.normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : hit.object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    Keep(found, hit);
    return result.m_hitFraction;
  }

  std::vector<Candidate> found;
};

// Turns fractions into distances and sorts by them: a fraction of 0.25 on a 40 unit cast becomes
// 10. Candidates without a collider are dropped. Raycast relies on the nearest hit being first.
std::vector<RaycastHit> ToHits(std::vector<Candidate>& found, float length) {
  std::vector<RaycastHit> hits;
  hits.reserve(found.size());
  for (const Candidate& c : found) {
    Collider* collider = BulletScene::ColliderOf(c.object, c.child);
    if (!collider) continue;
    RaycastHit hit;
    hit.collider = collider;
    hit.gameObject = &collider->gameObject();
    hit.point = FromBt(c.point);
    btVector3 normal = c.normal;
    if (normal.length2() > 0) normal.normalize();
    hit.normal = FromBt(normal);
    hit.distance = c.fraction * length;
    hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    // Equal distances fall back to the instance id, so the order does not depend on which column
    // or list was visited first.
    return a.collider->instanceId() < b.collider->instanceId();
  });
  return hits;
}

bool Usable(const Vector3& direction, float maxDistance) {
  const float length = glm::length(direction);
  // Rejects directions that cannot be normalized. NaN gets through the negated comparison, hence
  // its own test; an infinite distance is accepted and cut to kLongestCast later.
  return std::isfinite(length) && length > 1e-12f && !(maxDistance <= 0) && !std::isnan(maxDistance);
}

}  // namespace

// Tests bodies, then loose colliders, then the grid, all through one callback. Running the grid
// last lets hits from the first two lists shorten its walk when only the nearest is wanted.
std::vector<RaycastHit> BulletScene::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                             std::uint32_t mask, bool nearestOnly) {
  if (!Usable(direction, maxDistance)) return {};
  // Brings bodies, loose_ and the grid up to date with the transforms; boxes read before this
  // could be stale.
  PrepareQuery();
  const float length = std::min(maxDistance, kLongestCast);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + glm::normalize(direction) * length);
  const btVector3 delta = to - from;
  const Segment segment(from, delta);
  const btTransform fromPose(btQuaternion::getIdentity(), from);
  const btTransform toPose(btQuaternion::getIdentity(), to);
  RayCallback callback(from, to, nearestOnly);
  // A fresh number for each cast marks the colliders already tested, so no flags need clearing
  // between casts.
  const std::uint32_t stamp = ++stamp_;
  auto test = [&](btCollisionObject* object, const btVector3& low, const btVector3& high) {
    // The limit is read again at each call, so in nearest-only mode boxes behind the best hit so
    // far are skipped.
    if (!segment.Hits(low, high, callback.m_closestHitFraction)) return;
    if (!Allowed(object, mask)) return;
    btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(), object->getWorldTransform(),
                                    callback);
  };
  for (const auto& body : bodies_) {
    if (body->inWorld) {
      const btBroadphaseProxy* proxy = body->body->getBroadphaseHandle();
      test(body->body.get(), proxy->m_aabbMin, proxy->m_aabbMax);
    }
  }
  for (ColliderState* state : loose_) {
    const btBroadphaseProxy* proxy = state->object->getBroadphaseHandle();
    test(state->object.get(), proxy->m_aabbMin, proxy->m_aabbMax);
  }
  grid_.WalkSegment(
      from, delta,
      [&](const QueryGrid::Item& item) {
        // The box test reads only the packed item; the collider's own record only when it passes.
        if (!segment.Hits(item.low, item.high, callback.m_closestHitFraction)) return;
        if (item.state->stamp == stamp) return;  // seen in an earlier column
        item.state->stamp = stamp;
        test(item.state->object.get(), item.low, item.high);
      },
      // Columns come nearest first: once a hit lies within the columns walked, none beyond is nearer.
      [&](float leftAt) { return nearestOnly && callback.m_closestHitFraction <= leftAt; });
  return ToHits(callback.found, length);
}

std::vector<RaycastHit> BulletScene::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                std::uint32_t mask) {
  return CastRay(origin, direction, maxDistance, mask, false);
}

bool BulletScene::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                          std::uint32_t mask) {
  // Even nearest-only can return several hits, as a far one may be found before a near one; after
  // sorting, the front is the nearest. On a miss the caller's hit is left untouched.
  std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, mask, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> BulletScene::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                                const Vector3& direction, const Quaternion& orientation,
                                                float maxDistance, std::uint32_t mask) {
  if (!Usable(direction, maxDistance)) return {};
  PrepareQuery();
  const float length = std::min(maxDistance, kLongestCast);
  // Negative extents count as their absolute value, and a depth of 0 becomes 0.001.
  const btVector3 half(std::max<btScalar>(std::fabs(halfExtents.x), kThinnestBox),
                       std::max<btScalar>(std::fabs(halfExtents.y), kThinnestBox),
                       std::max<btScalar>(std::fabs(halfExtents.z), kThinnestBox));
  btBoxShape box(half);
  box.setMargin(kThinnestBox);  // keeps the outer size; Bullet's default margin would round it
  const btQuaternion rotation = ToBt(glm::normalize(orientation));
  const btTransform from(rotation, ToBt(center));
  const btTransform to(rotation, ToBt(center + glm::normalize(direction) * length));
  btVector3 low;
  btVector3 high;
  btVector3 endLow;
  btVector3 endHigh;
  box.getAabb(from, low, high);
  box.getAabb(to, endLow, endHigh);
  // The box moves straight without turning, so the union of its start and end boxes encloses the
  // whole sweep.
  low.setMin(endLow);
  high.setMax(endHigh);

  SweepCallback callback;
  const std::uint32_t stamp = ++stamp_;
  auto test = [&](btCollisionObject* object, const btVector3& objectLow, const btVector3& objectHigh) {
    if (!TestAabbAgainstAabb2(low, high, objectLow, objectHigh)) return;
    if (!Allowed(object, mask)) return;
    btCollisionWorld::objectQuerySingle(&box, from, to, object, object->getCollisionShape(),
                                        object->getWorldTransform(), callback, 0);
  };
  for (const auto& body : bodies_) {
    if (body->inWorld) {
      const btBroadphaseProxy* proxy = body->body->getBroadphaseHandle();
      test(body->body.get(), proxy->m_aabbMin, proxy->m_aabbMax);
    }
  }
  for (ColliderState* state : loose_) {
    const btBroadphaseProxy* proxy = state->object->getBroadphaseHandle();
    test(state->object.get(), proxy->m_aabbMin, proxy->m_aabbMax);
  }
  grid_.WalkBox(low, high, [&](const QueryGrid::Item& item) {
    if (!TestAabbAgainstAabb2(low, high, item.low, item.high)) return;
    if (item.state->stamp == stamp) return;
    item.state->stamp = stamp;
    test(item.state->object.get(), item.low, item.high);
  });
  return ToHits(callback.found, length);
}

}  // namespace engine::physics_detail
