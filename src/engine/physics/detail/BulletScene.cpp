/*
 * Keeps a Bullet world in step with the engine's colliders and rigidbodies, advances it and
 * reports new contacts. Changes are gathered first: setters set dirty flags or queue a collider,
 * and Sync settles them before a query or a step. A collider is either a part of a body's shape or
 * has its own collision object, static or following a body as a trigger. Sync handles colliders
 * before bodies, since they decide a body's shape, and a second pass brings followers back. After
 * a step, poses flow back into the transforms together with their versions, so the next scan does
 * not take them for edits.
 */
#include "engine/physics/detail/BulletScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/LeanDynamicsWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/SeamSmoothing.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"
#include "engine/scene/GameObject.h"

namespace engine::physics_detail {
namespace {

// A contact closer than this begins a touch; the touch lasts while Bullet keeps the contact.
constexpr btScalar kBeginDistance = 0.005f;
constexpr float kDefaultFriction = 0.6f;
// Bullet treats a mass of 0 as immovable, so a dynamic body never gets less than this.
constexpr float kMinimumMass = 1e-7f;

// Both masks must accept the other's group for a pair to form. Static never pairs with static nor
// kinematic with kinematic, but the two pair with each other, so a trigger that follows a body
// still meets static colliders.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kKinematicMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Bullet scales velocity by (1 - damping) to the power of time, so this makes speed fall as
// exp(-drag * t). A drag of 1 gives about 0.632, leaving 37% after a second; zero or negative drag
// gives none.
float DragToDamping(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

}  // namespace

BulletScene::BulletScene(World& world) : world_(world) {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<LeanDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get());
  dynamics_->setGravity(ToBt(gravity_));
  // Static objects keep their boxes; only what moves (or what we move) is updated.
  dynamics_->setForceUpdateAllAabbs(false);
  // Bullet re-balances its tree of static boxes a little on every pass, a lot after any insert;
  // a redrawing map inserts all the time. Keep it to one step per pass (rebuilt after big loads).
  broadphase_->m_fupdates = 0;
  // Push overlaps apart by position only: pushing by velocity makes a landing marble bounce
  // although nothing is springy.
  dynamics_->getSolverInfo().m_splitImpulse = 1;
  dynamics_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  // This hook is one global for the whole process, and Bullet calls it only for objects with the
  // custom material flag, which ApplyBodyParams sets on dynamic bodies.
  gContactAddedCallback = &SmoothSeamContact;
}

BulletScene::~BulletScene() {
  for (auto& body : bodies_) RemoveBodyFromWorld(*body);
  for (auto& state : colliders_) {
    RemoveObjectFromWorld(*state);
    // A component that outlives the scene would otherwise keep a pointer to freed state.
    if (state->collider) state->collider->state_ = nullptr;
  }
  for (auto& body : bodies_) {
    if (body->rigidbody) body->rigidbody->state_ = nullptr;
  }
}

// ---- registration ----------------------------------------------------------------------------

void BulletScene::Add(Collider& collider) {
  if (collider.state_) return;
  auto state = std::make_unique<ColliderState>();
  state->collider = &collider;
  state->transform = &collider.transform();
  // The slot is the index into both colliders_ and scan_, which must grow, shrink and swap
  // together.
  state->slot = colliders_.size();
  collider.state_ = state.get();
  Enqueue(*state);
  colliders_.push_back(std::move(state));
  scan_.emplace_back();
  Refresh(*colliders_.back());
}

// Copies what the scan in Sync compares into its packed entry. An entry left stale would make the
// scan report the collider as changed again, or miss a change.
void BulletScene::Refresh(const ColliderState& state) {
  ScanEntry& entry = scan_[state.slot];
  entry.collider = state.collider;
  entry.transform = state.transform;
  entry.mesh = state.mesh;
  entry.version = state.syncedVersion;
  entry.meshVersion = state.meshVersion;
  entry.enabled = state.enabledSeen;
  entry.live = state.live;
}

void BulletScene::Remove(Collider& collider) {
  ColliderState* state = collider.state_;
  if (!state) return;
  DetachFromBody(*state);
  if (state->follows) EraseValue(state->follows->followers, state);
  RemoveObjectFromWorld(*state);
  if (state->queued) EraseValue(dirty_, state);
  const std::size_t slot = state->slot;
  // Removal fills the gap with the last entry: of five, removing slot 1 moves slot 4 there. Only
  // the owning pointers swap, so the addresses held by the grid, bodies and queue stay valid.
  if (slot + 1 != colliders_.size()) {
    std::swap(colliders_[slot], colliders_.back());
    std::swap(scan_[slot], scan_.back());
    colliders_[slot]->slot = slot;
  }
  colliders_.pop_back();
  scan_.pop_back();
  collider.state_ = nullptr;
}

void BulletScene::Add(Rigidbody& rigidbody) {
  if (rigidbody.state_) return;
  auto state = std::make_unique<BodyState>();
  state->rigidbody = &rigidbody;
  state->transform = &rigidbody.transform();
  state->slot = bodies_.size();
  rigidbody.state_ = state.get();
  bodies_.push_back(std::move(state));
  // The object's colliders now belong to the body.
  for (Collider* c : rigidbody.gameObject().GetComponents<Collider>()) {
    if (c->state_) Enqueue(*c->state_);
  }
}

void BulletScene::Remove(Rigidbody& rigidbody) {
  BodyState* state = rigidbody.state_;
  if (!state) return;
  RemoveBodyFromWorld(*state);
  // The body is going as a whole, so parts are only unhooked, not detached one by one. Those still
  // live become static objects at the next Sync, because state_ is null by then and Update finds
  // no owner.
  for (ColliderState* part : state->parts) {
    part->body = nullptr;
    Enqueue(*part);
  }
  for (ColliderState* follower : state->followers) {
    // The follower's ignore list holds the body's address and must drop it before the body is
    // freed.
    if (follower->object) follower->object->setIgnoreCollisionCheck(state->body.get(), false);
    follower->follows = nullptr;
    Enqueue(*follower);
  }
  const std::size_t slot = state->slot;
  if (slot + 1 != bodies_.size()) {
    std::swap(bodies_[slot], bodies_.back());
    bodies_[slot]->slot = slot;
  }
  bodies_.pop_back();
  rigidbody.state_ = nullptr;
}

void BulletScene::MarkShapeDirty(ColliderState& state) {
  state.shapeDirty = true;
  state.mesh = nullptr;  // may be on its way out
  // The scan reads this copy before the queued update runs, so it must not keep the old pointer
  // either.
  scan_[state.slot].mesh = nullptr;
  Enqueue(state);
}

void BulletScene::MarkAttachmentDirty(ColliderState& state) { Enqueue(state); }

// No queue is needed: Sync visits every body each time.
void BulletScene::MarkBodyDirty(BodyState& state) { state.paramsDirty = true; }

void BulletScene::Enqueue(ColliderState& state) {
  if (state.queued) return;
  state.queued = true;
  dirty_.push_back(&state);
}

void BulletScene::SetGravity(const Vector3& gravity) {
  gravity_ = gravity;
  dynamics_->setGravity(ToBt(gravity));
  // Bodies opt out of the world's gravity and carry their own, so each must be given the new
  // value.
  for (auto& body : bodies_) body->paramsDirty = true;
}

// ---- synchronisation -------------------------------------------------------------------------

void BulletScene::PrepareQuery() {
  // Transform versions come from one counter per world: when it has not moved since the last
  // look, no transform changed and the scan can be skipped.
  const std::uint64_t stamp = world_.latestTransformVersion();
  const bool transformsChanged = stamp != lastStamp_;
  lastStamp_ = stamp;
  // Enabled flags and mesh versions do not move the transform counter, so the first query of a
  // frame scans anyway. After a step, scanNeeded_ forces a scan too.
  const bool full = scanNeeded_ || transformsChanged || world_.clock().frameCount() != scanFrame_;
  Sync(full);
}

void BulletScene::Sync(bool fullScan) {
  const bool activityChanged = world_.activationVersion() != activationSeen_;
  activationSeen_ = world_.activationVersion();
  if (fullScan) {
    scanNeeded_ = false;
    scanFrame_ = world_.clock().frameCount();
  }
  if (fullScan || activityChanged) {
    // Thousands of static sides: a tight pass over packed entries, then the few that changed.
    // Sides are siblings under their tile: remember the last parent's activity.
    const Transform* lastParent = nullptr;
    bool lastParentActive = true;
    auto parentActive = [&](const Transform* parent) {
      if (!parent) return true;
      if (parent != lastParent) {
        lastParent = parent;
        lastParentActive = parent->gameObject().activeInHierarchy();
      }
      return lastParentActive;
    };
    changed_.clear();
    const std::size_t count = scan_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const ScanEntry& e = scan_[i];
      bool changed = false;
      if (fullScan) {
        changed = (e.transform->version() != e.version) || (e.collider->enabled != e.enabled) ||
                  (e.mesh != nullptr && e.mesh->version() != e.meshVersion);
      }
      if (activityChanged && !changed) {
        const bool live =
            e.collider->enabled && e.transform->gameObject().activeSelf() && parentActive(e.transform->parent());
        changed = live != e.live;
      }
      if (changed) changed_.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t i : changed_) Enqueue(*colliders_[i]);
  }

  // Colliders first (they join and leave bodies), then bodies, then the triggers that follow
  // bodies which just (re)entered the world.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<ColliderState*> due;
    // Whatever gets queued from here on lands in the emptied dirty_ and waits for the next pass,
    // so the list being walked does not grow.
    due.swap(dirty_);
    for (ColliderState* state : due) {
      state->queued = false;
      SyncCollider(*state);
    }
    if (pass == 0) {
      for (auto& body : bodies_) SyncBody(*body);
    }
  }
  // Thousands of sides inserted one by one leave the broadphase tree lopsided: rebuild it
  // after big batches (a level load), let Bullet's incremental upkeep handle the rest.
  if (colliders_.size() > sizeAtOptimize_ + std::max<std::size_t>(256, sizeAtOptimize_ / 8)) {
    // New proxies start in the broadphase's moving set and move to its fixed set one by one over
    // its next passes; let them settle first, then rebuild both trees.
    for (int i = 0; i <= btDbvtBroadphase::STAGECOUNT; ++i) broadphase_->calculateOverlappingPairs(dispatcher_.get());
    broadphase_->optimize();
    sizeAtOptimize_ = colliders_.size();
  }
}

// The order matters: a rebuilt shape marks the parameters dirty, new parameters take the body out
// of the world, and a body out of the world is placed again from its transform before it is added.
void BulletScene::SyncBody(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  const bool live = rb.gameObject().activeInHierarchy();
  if (!live) {
    RemoveBodyFromWorld(b);
    b.live = false;
    return;
  }
  b.live = true;
  if (b.shapeDirty || !b.body) RebuildBody(b);
  if (b.paramsDirty) {
    RemoveBodyFromWorld(b);
    ApplyBodyParams(b);
  }
  if (b.transform->version() != b.syncedVersion || !b.inWorld) {
    // Placed or teleported by code.
    const btTransform pose(ToBt(b.transform->rotation()), ToBt(b.transform->position()));
    b.body->setWorldTransform(pose);
    // For a kinematic body the old interpolation pose stays, as Bullet derives its velocity from
    // the difference between the two.
    if (!rb.isKinematic_) b.body->setInterpolationWorldTransform(pose);
    b.syncedVersion = b.transform->version();
    if (b.inWorld) {
      dynamics_->updateSingleAabb(b.body.get());
      for (ColliderState* follower : b.followers) {
        if (!follower->objectInWorld) continue;
        PlaceStandalone(*follower);
        dynamics_->updateSingleAabb(follower->object.get());
      }
    }
  }
  if (!b.inWorld) AddBodyToWorld(b);
}

void BulletScene::SyncCollider(ColliderState& s) {
  Update(s);
  if (s.objectInWorld) Index(s);
  Refresh(s);
}

void BulletScene::Index(ColliderState& s) {
  Unindex(s);
  btVector3 low;
  btVector3 high;
  s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), low, high);
  const btVector3 slack(1e-4f, 1e-4f, 1e-4f);
  low -= slack;
  high += slack;
  const QueryGrid::Cells cells = QueryGrid::CellsOf(low, high);
  // Followers stay out of the grid because they move with their body every step; queries read
  // their current box from the broadphase instead. What the grid does not take goes to loose_ as
  // well.
  if (!s.follows && QueryGrid::Fits(cells) && grid_.Insert(&s, low, high, cells)) {
    s.cells = cells;
    s.inGrid = true;
  } else {
    loose_.push_back(&s);
    s.loose = true;
  }
}

void BulletScene::Unindex(ColliderState& s) {
  if (s.inGrid) {
    grid_.Remove(&s, s.cells);
    s.inGrid = false;
  }
  if (s.loose) {
    EraseValue(loose_, &s);
    s.loose = false;
  }
}

// Decides which role the collider has now: part of a body, follower of a body, or static object.
// Old ties are cut before new ones are made, and an inactive collider ends with none.
void BulletScene::Update(ColliderState& s) {
  Collider& c = *s.collider;
  s.enabledSeen = c.enabled;
  const bool live = c.isActiveAndEnabled();
  BodyState* owner = nullptr;
  if (live) {
    if (Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>()) owner = rb->state_;
  }
  BodyState* wantBody = owner && !c.isTrigger() ? owner : nullptr;
  BodyState* wantFollow = owner && c.isTrigger() ? owner : nullptr;

  const Vector3 scale = s.transform->lossyScale();
  if (scale != s.builtScale || (s.mesh && s.mesh->version() != s.meshVersion)) s.shapeDirty = true;
  // Must come before the shape is replaced: the body's compound holds a plain pointer to it.
  if (s.body && (s.body != wantBody || s.shapeDirty)) DetachFromBody(s);
  if (s.follows != wantFollow) {
    if (s.follows) {
      EraseValue(s.follows->followers, &s);
      if (s.object && s.follows->body) s.object->setIgnoreCollisionCheck(s.follows->body.get(), false);
    }
    s.follows = wantFollow;
    if (wantFollow) wantFollow->followers.push_back(&s);
    RemoveObjectFromWorld(s);  // its flags change
  }
  s.live = live;
  // Recorded even for an inactive collider, or each full scan would queue it again.
  s.syncedVersion = s.transform->version();
  if (!live) {
    RemoveObjectFromWorld(s);
    return;
  }
  if (s.shapeDirty) {
    // The assignment below frees the old shape, which the object still points at.
    RemoveObjectFromWorld(s);
    s.shape = c.BuildShape(scale);
    s.builtScale = scale;
    s.mesh = c.sourceMesh();
    s.meshVersion = s.mesh ? s.mesh->version() : 0;
    s.shapeDirty = false;
  }
  if (wantBody) {
    RemoveObjectFromWorld(s);
    if (s.body != wantBody) {
      s.body = wantBody;
      wantBody->parts.push_back(&s);
      wantBody->shapeDirty = true;
      RemoveBodyFromWorld(*wantBody);
    }
    return;
  }
  if (!s.shape) {
    RemoveObjectFromWorld(s);
    return;
  }
  if (!s.object) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setUserPointer(&s);
    s.object->setUserIndex(kOwnerCollider);
  }
  int flags = s.follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (s.object->getCollisionFlags() != flags || s.object->getCollisionShape() != s.shape.get()) {
    RemoveObjectFromWorld(s);
    s.object->setCollisionFlags(flags);
    s.object->setCollisionShape(s.shape.get());
  }
  s.object->setFriction(kDefaultFriction);
  PlaceStandalone(s);
  if (!s.objectInWorld) {
    // Static objects sleep for good: Bullet then never recomputes their boxes on its own.
    s.object->forceActivationState(s.follows ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (s.follows) {
      dynamics_->addCollisionObject(s.object.get(), kKinematicGroup, kKinematicMask);
      if (s.follows->body) s.object->setIgnoreCollisionCheck(s.follows->body.get(), true);
    } else {
      dynamics_->addCollisionObject(s.object.get(), kStaticGroup, kStaticMask);
    }
    s.objectInWorld = true;

  } else {
    dynamics_->updateSingleAabb(s.object.get());
  }
}

void BulletScene::PlaceStandalone(ColliderState& s) {
  const Quaternion rotation = s.follows && s.follows->body ? FromBt(s.follows->body->getWorldTransform().getRotation())
                                                           : s.transform->rotation();
  const Vector3 origin =
      s.follows && s.follows->body ? FromBt(s.follows->body->getWorldTransform().getOrigin()) : s.transform->position();
  // The shape's centre is scaled, then turned: centre (0, 1, 0) at scale 2 on an unrotated object
  // at (5, 0, 0) lands at (5, 2, 0).
  const Vector3 position = origin + rotation * (s.collider->shapeCenter() * s.builtScale);
  const btTransform pose(ToBt(rotation), ToBt(position));
  s.object->setWorldTransform(pose);
  s.object->setInterpolationWorldTransform(pose);
}

void BulletScene::DetachFromBody(ColliderState& s) {
  BodyState* body = s.body;
  if (!body) return;
  RemoveBodyFromWorld(*body);
  if (body->compound && s.shape) body->compound->removeChildShape(s.shape.get());
  if (body->body && body->body->getCollisionShape() == s.shape.get()) {
    // The part's shape may be freed next; the body must not point at it meanwhile.
    if (!body->empty) body->empty = std::make_unique<btEmptyShape>();
    body->body->setCollisionShape(body->empty.get());
  }
  EraseValue(body->parts, &s);
  body->shapeDirty = true;
  s.body = nullptr;
}

void BulletScene::RemoveObjectFromWorld(ColliderState& s) {
  // Queries reach the object through the index, so that entry goes with it. The object and its
  // shape are kept for a later return.
  Unindex(s);
  if (!s.objectInWorld) return;
  dynamics_->removeCollisionObject(s.object.get());
  s.objectInWorld = false;
}

void BulletScene::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
  // Followers leave with their body; AddBodyToWorld queues them so that Sync's second pass brings
  // them back.
  for (ColliderState* follower : b.followers) RemoveObjectFromWorld(*follower);
}

void BulletScene::AddBodyToWorld(BodyState& b) {
  if (b.inWorld || !b.body) return;
  const bool kinematic = b.rigidbody->isKinematic_;
  dynamics_->addRigidBody(b.body.get(), kinematic ? kKinematicGroup : kDynamicGroup,
                          kinematic ? kKinematicMask : kDynamicMask);
  // addRigidBody may reset the gravity; ours is per body.
  b.body->setGravity(b.rigidbody->useGravity_ && !kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  b.inWorld = true;
  for (ColliderState* follower : b.followers) Enqueue(*follower);
}

void BulletScene::RebuildBody(BodyState& b) {
  RemoveBodyFromWorld(b);
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
  for (ColliderState* part : b.parts) {
    // Skipped parts get no child index, and ColliderOf skips the same ones when it counts.
    if (!part->shape) continue;
    const btTransform local(btQuaternion::getIdentity(), ToBt(part->collider->shapeCenter() * part->builtScale));
    compound->addChildShape(local, part->shape.get());
  }
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  btCollisionShape* shape = b.empty.get();
  if (compound->getNumChildShapes() == 1 && compound->getChildTransform(0).getOrigin().isZero()) {
    // One centred part (a marble): its own shape, which keeps it convex for continuous collision.
    shape = compound->getChildShape(0);
  } else if (compound->getNumChildShapes() > 0) {
    shape = compound.get();
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kOwnerBody);
    // Velocities set before the body existed are handed over once, at creation; a later rebuild
    // keeps the ones Bullet holds.
    b.body->setLinearVelocity(ToBt(b.rigidbody->velocity_));
    b.body->setAngularVelocity(ToBt(b.rigidbody->angularVelocity_));
  } else {
    b.body->setCollisionShape(shape);
  }
  // The old compound is freed here, after the body has been given its new shape. The new one is
  // kept even when a lone part's shape is used directly, for ApplyBodyParams reads its children.
  b.compound = std::move(compound);
  b.shapeDirty = false;
  b.paramsDirty = true;
}

void BulletScene::ApplyBodyParams(BodyState& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  const bool hasShape = b.compound && b.compound->getNumChildShapes() > 0;
  btCollisionShape* shape = body.getCollisionShape();
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                   btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  if (!hasShape) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (rb.isKinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Set before setMassProps, which itself sets or clears the static flag by the mass;
    // afterwards, this call would write the old flag back.
    body.setCollisionFlags(flags);
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    body.setCollisionFlags(flags);
    const float mass = std::max(rb.mass_, kMinimumMass);
    btVector3 inertia(mass, mass, mass);
    if (hasShape) {
      // Each part carries an equal share of the mass, moved to its place (parallel axes).
      inertia.setZero();
      const btScalar share = mass / static_cast<btScalar>(b.compound->getNumChildShapes());
      for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        btVector3 own;
        b.compound->getChildShape(i)->calculateLocalInertia(share, own);
        // With a mass of 4 on two parts, each share is 2; a part at (1, 0, 0) adds 2 * (0, 1, 1)
        // on top of its own inertia.
        const btVector3 d = b.compound->getChildTransform(i).getOrigin();
        own += share *
               btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(), d.x() * d.x() + d.y() * d.y());
        inertia += own;
      }
    }
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  body.setDamping(DragToDamping(rb.drag_), DragToDamping(rb.angularDrag_));
  body.setAngularFactor(rb.freezeRotation_ ? 0.0f : 1.0f);
  // The factor only scales new turning, so spin the body already has is cleared too.
  if (rb.freezeRotation_) body.setAngularVelocity(btVector3(0, 0, 0));
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  body.setFriction(kDefaultFriction);
  body.setRollingFriction(0);
  body.forceActivationState(DISABLE_DEACTIVATION);
  if (hasShape && !rb.isKinematic_) {
    // Continuous collision for fast small bodies: a sweep when a substep moves it far.
    btVector3 centre;
    btScalar radius = 0;
    shape->getBoundingSphere(centre, radius);
    // A bounding radius of 0.5 gives a sweep once a substep moves the body more than 0.25, using a
    // sphere of radius 0.4.
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.8f);
  } else {
    body.setCcdMotionThreshold(0);
  }
  b.paramsDirty = false;
}

// ---- stepping --------------------------------------------------------------------------------

std::vector<ContactBegin> BulletScene::Step(float step) {
  lastStamp_ = world_.latestTransformVersion();
  Sync(true);
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    Rigidbody& rb = *b.rigidbody;
    // A force acts over the whole step as one impulse: 10 for 0.02 seconds adds 0.2. It is cleared
    // below even for bodies that could not use it, so nothing piles up.
    if (b.inWorld && !rb.isKinematic_ && rb.force_ != Vector3(0)) {
      b.body->applyCentralImpulse(ToBt(rb.force_ * step));
    }
    rb.force_ = Vector3(0);
  }
  if (step > 0) {
    // Rounds to the nearest whole number of substeps and stretches them to fill the step: 2.4
    // times the nominal length gives 2 substeps of 1.2 each.
    const int substeps = std::max(1, static_cast<int>(std::lround(step / PhysicsWorld::kSubstepSeconds)));
    const float each = step / static_cast<float>(substeps);
    // With 0 as the substep limit Bullet advances once by exactly the time given, without its own
    // accumulator.
    for (int i = 0; i < substeps; ++i) dynamics_->stepSimulation(each, 0, each);
  }
  WriteBackBodies();
  scanNeeded_ = true;
  return CollectContactBegins();
}

void BulletScene::DropPendingForces() {
  for (auto& owned : bodies_) owned->rigidbody->force_ = Vector3(0);
}

void BulletScene::WriteBackBodies() {
  for (auto& owned : bodies_) {
    BodyState& b = *owned;
    if (!b.inWorld || b.rigidbody->isKinematic_) continue;
    const btTransform& pose = b.body->getWorldTransform();
    b.transform->SetPosition(FromBt(pose.getOrigin()));
    if (!b.rigidbody->freezeRotation_) b.transform->SetRotation(FromBt(pose.getRotation()));
    // Taken after the writes; otherwise the next Sync would see the step's own motion as a
    // teleport by code.
    b.syncedVersion = b.transform->version();
    for (ColliderState* part : b.parts) {
      // Parts sit on the same object, so their versions moved too. Both copies are updated, or the
      // next scan would queue them all.
      part->syncedVersion = b.syncedVersion;
      scan_[part->slot].version = b.syncedVersion;
    }
    for (ColliderState* follower : b.followers) {
      if (!follower->objectInWorld) continue;
      PlaceStandalone(*follower);
      dynamics_->updateSingleAabb(follower->object.get());
      follower->syncedVersion = follower->transform->version();
      scan_[follower->slot].version = follower->syncedVersion;
    }
  }
}

Collider* BulletScene::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kOwnerCollider) {
    return static_cast<ColliderState*>(object->getUserPointer())->collider;
  }
  if (object->getUserIndex() == kOwnerBody) {
    const auto* body = static_cast<BodyState*>(object->getUserPointer());
    if (body->parts.empty()) return nullptr;
    // Child indices follow parts, skipping parts without a shape; without one, the first part
    // that has a shape answers.
    int index = 0;
    // With parts A (no shape), B and C, child 1 is C and child -1 falls back to B.
    Collider* first = nullptr;
    for (ColliderState* part : body->parts) {
      if (!part->shape) continue;
      if (!first) first = part->collider;
      if (index++ == childIndex) return part->collider;
    }
    return first ? first : body->parts.front()->collider;
  }
  return nullptr;
}

// Compares the pairs touching now with those of the last call and reports the new ones. The set in
// touching_ is replaced at the end, so a pair that parts and meets again is reported again.
std::vector<ContactBegin> BulletScene::CollectContactBegins() {
  std::vector<ContactBegin> begins;
  decltype(touching_) now;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    auto hasBody = [](const btCollisionObject* o) {
      return o->getUserIndex() == kOwnerBody || static_cast<ColliderState*>(o->getUserPointer())->follows;
    };
    if (!hasBody(a) && !hasBody(b)) continue;  // two static objects never report
    int deepest = 0;
    for (int p = 1; p < count; ++p) {
      // Penetration is negative, so the smallest distance is the deepest.
      if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
    }
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    // For a body of several parts, the point names the part (its child index) that touched.
    Collider* ca = ColliderOf(a, point.m_index0);
    Collider* cb = ColliderOf(b, point.m_index1);
    if (!ca || !cb || &ca->gameObject() == &cb->gameObject()) continue;
    // Ordered ids make the key independent of which object Bullet lists first: 7 and 3 give {3,
    // 7}.
    const std::pair<std::uint64_t, std::uint64_t> key{std::min(ca->instanceId(), cb->instanceId()),
                                                      std::max(ca->instanceId(), cb->instanceId())};
    const bool was = touching_.count(key) > 0;
    // At a distance of 0.008 a new pair is skipped, while one already touching is kept, so a touch
    // does not flicker around the limit.
    if (!was && point.getDistance() > kBeginDistance) continue;
    // The insert must run for old pairs as well, or they would be reported anew next time. A
    // second manifold of the same pair fails the insert and is ignored.
    if (!now.insert(key).second || was) continue;
    ContactBegin begin;
    begin.a = ca;
    begin.b = cb;
    begin.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    begin.normalTowardsA = FromBt(point.m_normalWorldOnB);
    if (const btRigidBody* ra = btRigidBody::upcast(a)) begin.velocityA = FromBt(ra->getLinearVelocity());
    if (const btRigidBody* rb = btRigidBody::upcast(b)) begin.velocityB = FromBt(rb->getLinearVelocity());
    begins.push_back(std::move(begin));
  }
  touching_.swap(now);
  return begins;
}

}  // namespace engine::physics_detail
