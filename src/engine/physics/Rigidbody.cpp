/*
 * Keeps a body's settings and passes them to the BulletScene, which it joins in OnCreate and
 * leaves in the destructor. Mass, drag and the flags are stored and the body is marked dirty, so
 * the scene applies them later. Velocities are written to the Bullet body at once if there is one.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/physics/detail/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (state_ && physics_) physics_->scene().Remove(*this);
}

void Rigidbody::OnCreate() {
  physics_ = &gameObject().world().GetSubsystem<PhysicsWorld>();
  physics_->scene().Add(*this);
}

void Rigidbody::Changed() {
  if (state_) physics_->scene().MarkBodyDirty(*state_);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  // The simulation changes the velocity inside Bullet, so the live body is asked first; the field
  // holds the last value stored on this side.
  if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  if (state_ && state_->body) {
    state_->body->setLinearVelocity(ToBt(v));
    // Bullet lets resting bodies sleep, and setting a velocity does not wake them; without this
    // call a sleeping body would stay where it is.
    state_->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  if (state_ && state_->body) {
    state_->body->setAngularVelocity(ToBt(w));
    state_->body->activate(true);
  }
}

float Rigidbody::speed() const { return glm::length(velocity()); }

void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  Changed();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  Changed();
}

// Adds up without touching the Bullet body: (1, 0, 0) and then (0, 2, 0) leave (1, 2, 0) pending.
void Rigidbody::AddForce(const Vector3& force) { force_ += force; }

}  // namespace engine
