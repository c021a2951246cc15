#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
class BulletScene;
}  // namespace physics_detail

// Makes its object a simulated body: the colliders on the same object (all but triggers) form
// its shape, and after every physics step its pose is written to the transform. Setting the
// transform's position or rotation from code teleports it. A body is simulated while its object
// is active; its `enabled` flag does not matter.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  void OnCreate() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);
  float speed() const;

  // Linear and angular drag per second: the velocity shrinks by 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Moved only by code; pushes dynamic bodies but is not pushed.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);

  // A continuous force in world axes: forces add up until the next physics step, which changes
  // the velocity by force / mass * step and then clears them. Forces added in a frame where game
  // time stands still are dropped at its end.
  void AddForce(const Vector3& force);
  const Vector3& pendingForce() const { return force_; }

 private:
  friend class physics_detail::BulletScene;
  void Changed();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  Vector3 velocity_{0, 0, 0};  // kept here until the body is in the world
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 force_{0, 0, 0};
  PhysicsWorld* physics_ = nullptr;
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace engine
