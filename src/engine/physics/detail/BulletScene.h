#pragma once

// Physics-internal: the Bullet world behind PhysicsWorld. Only the physics sources include this
// (Bullet's headers are large).

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics/detail/BodyState.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ColliderState.h"
#include "engine/physics/detail/ContactBegin.h"
#include "engine/physics/detail/QueryGrid.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Math.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace engine::physics_detail {

class LeanDynamicsWorld;

class BulletScene {
 public:
  explicit BulletScene(World& world);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void MarkShapeDirty(ColliderState& state);
  void MarkAttachmentDirty(ColliderState& state);
  void MarkBodyDirty(BodyState& state);

  // Simulates one fixed step and returns the contacts that began in it.
  std::vector<ContactBegin> Step(float step);
  // Clears the forces the bodies gathered since the last step.
  void DropPendingForces();
  // Takes in changes before a cast.
  void PrepareQuery();

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, std::uint32_t mask);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     std::uint32_t mask);
  std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                     const Quaternion& orientation, float maxDistance, std::uint32_t mask);

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);

  // The collider behind a Bullet object (for a body, its child `childIndex`, else its first part).
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex = -1);

 private:
  void Sync(bool fullScan);
  void Enqueue(ColliderState& state);
  void SyncBody(BodyState& body);
  void SyncCollider(ColliderState& state);
  void Update(ColliderState& state);
  void RebuildBody(BodyState& body);
  void AddBodyToWorld(BodyState& body);
  void RemoveBodyFromWorld(BodyState& body);
  void RemoveObjectFromWorld(ColliderState& state);
  void Index(ColliderState& state);
  void Unindex(ColliderState& state);
  std::vector<RaycastHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t mask, bool nearestOnly);
  void DetachFromBody(ColliderState& state);
  void PlaceStandalone(ColliderState& state);
  void ApplyBodyParams(BodyState& body);
  void WriteBackBodies();
  std::vector<ContactBegin> CollectContactBegins();

  World& world_;
  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<LeanDynamicsWorld> dynamics_;

  // What the per-step scan reads, packed: one entry per collider, same index as colliders_.
  struct ScanEntry {
    const Collider* collider = nullptr;
    const Transform* transform = nullptr;
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    std::uint64_t meshVersion = 0;
    bool enabled = false;
    bool live = false;
  };
  void Refresh(const ColliderState& state);
  std::vector<ScanEntry> scan_;
  std::vector<std::uint32_t> changed_;
  std::size_t sizeAtOptimize_ = 0;

  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<ColliderState*> dirty_;
  std::uint64_t lastStamp_ = 0;        // world's latestTransformVersion() when the colliders were last synced
  QueryGrid grid_;                     // static colliders, for casts
  std::vector<ColliderState*> loose_;  // other standalone colliders (large, or following a body)
  std::uint32_t stamp_ = 0;
  std::uint64_t activationSeen_ = 0;
  std::uint64_t scanFrame_ = ~0ull;
  bool scanNeeded_ = true;
  struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
      return std::hash<std::uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
  };
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, PairHash> touching_;
};

}  // namespace engine::physics_detail
