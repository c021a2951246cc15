#pragma once

// Physics-internal: the Bullet world behind PhysicsWorld and the records that tie colliders and
// bodies to Bullet objects. Only the physics sources include this (Bullet's headers are large).

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/QueryGrid.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Math.h"

namespace engine {
class Collider;
class Mesh;
class Rigidbody;
class Transform;
class World;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// A Bullet object's user index says what its user pointer is.
enum OwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct BodyState;
class LeanDynamicsWorld;

struct ColliderState {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  std::size_t slot = 0;              // index in BulletScene::colliders_
  std::uint64_t syncedVersion = 0;   // transform version the Bullet pose was taken from
  bool enabledSeen = false;          // collider->enabled at the last look
  bool live = false;                 // active and enabled, as last evaluated
  bool shapeDirty = true;
  bool queued = false;               // in BulletScene::dirty_
  Vector3 builtScale{1, 1, 1};
  const Mesh* mesh = nullptr;        // a mesh shared with drawing: rebuilt when its version moves
  std::uint64_t meshVersion = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own Bullet object when not part of a body's shape
  bool objectInWorld = false;
  BodyState* body = nullptr;                  // body whose shape holds this collider
  BodyState* follows = nullptr;               // body this trigger moves with
  QueryGrid::Cells cells;                     // where casts find it, when gridded
  bool inGrid = false;
  bool loose = false;                         // in BulletScene::loose_ instead
  std::uint32_t stamp = 0;                    // last cast that tested it
};

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  std::size_t slot = 0;
  std::uint64_t syncedVersion = 0;
  bool live = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool paramsDirty = true;
  std::vector<ColliderState*> parts;  // non-trigger colliders of the object, in child order
  std::vector<ColliderState*> followers;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
};

// One contact or overlap that began in the last step.
struct ContactBegin {
  Ref<Collider> a;
  Ref<Collider> b;
  Vector3 point{0, 0, 0};
  Vector3 normalTowardsA{0, 1, 0};
  Vector3 velocityA{0, 0, 0};
  Vector3 velocityB{0, 0, 0};
};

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
  // Takes in changes before a cast.
  void PrepareQuery();

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               std::uint32_t mask);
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
  };
  void Refresh(const ColliderState& state);
  std::vector<ScanEntry> scan_;
  std::vector<std::uint32_t> changed_;
  std::size_t sizeAtOptimize_ = 0;

  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<ColliderState*> dirty_;
  // A detached transform: setting it draws a fresh number from the counter all transform
  // versions come from, so comparing two draws tells whether any transform changed in between.
  std::uint64_t TransformStamp();
  std::unique_ptr<Transform> probe_;
  std::uint64_t lastStamp_ = 0;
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
