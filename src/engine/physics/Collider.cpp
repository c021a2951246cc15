/*
 * Ties a collider to its world's BulletScene: OnCreate registers it and the destructor takes it
 * out again. In between, the setters store their value and mark the state dirty, which leaves the
 * rebuilding to the scene. While there is no state, a change is just stored and the queries answer
 * with no body or a zero-sized box.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/detail/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (state_ && physics_) physics_->scene().Remove(*this);
}

void Collider::OnCreate() {
  physics_ = &gameObject().world().GetSubsystem<PhysicsWorld>();
  physics_->scene().Add(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (state_) physics_->scene().MarkAttachmentDirty(*state_);
}

void Collider::ShapeChanged() {
  if (state_) physics_->scene().MarkShapeDirty(*state_);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!state_) return nullptr;
  if (state_->body) return state_->body->rigidbody;
  if (state_->follows) return state_->follows->rigidbody;
  return nullptr;
}

Bounds Collider::bounds() const {
  Bounds out;
  out.center = transform().position();
  if (!state_ || !state_->live || !state_->shape) return out;
  btTransform pose;
  if (state_->objectInWorld) {
    pose = state_->object->getWorldTransform();
  } else if (state_->body && state_->body->body) {
    // The offset uses the scale the shape was built with, so pose and shape agree: a centre of (1,
    // 0, 0) built at scale 2 lies 2 units along the body's x axis.
    const btTransform local(btQuaternion::getIdentity(), physics_detail::ToBt(shapeCenter() * state_->builtScale));
    pose = state_->body->body->getWorldTransform() * local;
  } else {
    return out;
  }
  btVector3 low;
  btVector3 high;
  state_->shape->getAabb(pose, low, high);
  out.center = physics_detail::FromBt((low + high) * 0.5f);
  out.extents = physics_detail::FromBt((high - low) * 0.5f);
  return out;
}

}  // namespace engine
