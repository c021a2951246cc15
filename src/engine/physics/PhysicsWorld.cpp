/*
 * Runs the physics step and passes the contacts that began on to components. PhysicsStep lets the
 * BulletScene simulate first, then takes each contact twice, once per side: Seen builds that
 * side's view and Deliver calls its components. Handlers may destroy objects, so colliders travel
 * as Refs and are tested again before use. Gravity and casts go straight to the scene.
 */
#include "engine/physics/PhysicsWorld.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/physics/detail/BulletScene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Tells every component of `receiver`'s object about `other`; any handler may destroy either.
void Deliver(const Ref<Collider>& receiver, const Ref<Collider>& other, bool trigger, const Collision& collision) {
  if (!receiver || !other) return;
  // A snapshot, because a handler may add or remove components, which would upset a loop over the
  // live list.
  std::vector<Ref<Component>> listeners;
  for (const auto& c : receiver->gameObject().components()) {
    if (c) listeners.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : listeners) {
    Component* listener = ref.get();
    // Tested before each call, since the handler before it may have destroyed this listener or
    // either collider.
    if (!listener || !receiver || !other) continue;
    if (trigger) {
      Collider* otherCollider = other.get();
      World::Guarded(*listener, "OnTriggerEnter", [&] { listener->OnTriggerEnter(*otherCollider); });
    } else {
      World::Guarded(*listener, "OnCollisionEnter", [&] { listener->OnCollisionEnter(collision); });
    }
  }
}

// Builds the event for one receiver; `velocity` is the receiver's own. A receiver moving at (3, 0,
// 0) against another at (-1, 0, 0) gets a relative velocity of (4, 0, 0). If the other collider is
// gone, the pointers stay null.
Collision Seen(const Ref<Collider>& other, const Vector3& point, const Vector3& normal, const Vector3& velocity,
               const Vector3& otherVelocity) {
  Collision c;
  if (Collider* collider = other.get()) {
    c.collider = collider;
    c.gameObject = &collider->gameObject();
    c.rigidbody = collider->attachedRigidbody();
  }
  c.point = point;
  c.normal = normal;
  c.relativeVelocity = velocity - otherVelocity;
  return c;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), scene_(std::make_unique<physics_detail::BulletScene>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::LateFrame(World& world) {
  // Only a delta of exactly zero drops forces. A short frame that brings no step keeps them for
  // the next one.
  if (world.clock().deltaTime() == 0.0f) scene_->DropPendingForces();
}

void PhysicsWorld::PhysicsStep(World& /*world*/, float step) {
  std::vector<physics_detail::ContactBegin> begins = scene_->Step(step);
  for (const auto& begin : begins) {
    if (!begin.a || !begin.b) continue;
    // One trigger is enough to make the pair an overlap for both sides.
    const bool trigger = begin.a->isTrigger() || begin.b->isTrigger();
    Deliver(begin.a, begin.b, trigger,
            Seen(begin.b, begin.point, begin.normalTowardsA, begin.velocityA, begin.velocityB));
    // The handlers on a's side have run by now and may have destroyed a collider, in which case
    // Deliver returns at once. For b the normal is reversed and the velocities trade places.
    Deliver(begin.b, begin.a, trigger,
            Seen(begin.a, begin.point, -begin.normalTowardsA, begin.velocityB, begin.velocityA));
  }
}

Vector3 PhysicsWorld::gravity() const { return scene_->gravity(); }
void PhysicsWorld::SetGravity(const Vector3& gravity) { scene_->SetGravity(gravity); }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  return scene_->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 std::uint32_t layerMask) {
  return scene_->RaycastAll(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                                 const Vector3& direction, const Quaternion& orientation,
                                                 float maxDistance, std::uint32_t layerMask) {
  return scene_->BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask);
}

}  // namespace engine
