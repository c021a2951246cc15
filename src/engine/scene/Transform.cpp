/*
 * Holds a local position, rotation and scale per object and derives world values through the chain
 * of parents. Setters end in Invalidate, which drops the cached matrices of the whole subtree;
 * localToWorldMatrix rebuilds them on the next read. World setters convert into the parent's space
 * and then go through the local ones. SetParent writes the local fields directly instead, so that
 * one Invalidate covers them all.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

Transform::~Transform() {
  // Leaves the world's moved list, which would otherwise keep an entry for a dead transform.
  if (movedSlot_ >= 0) owner_->world().UnlistMoved(*this);
}

void Transform::Invalidate() {
  worldValid_ = false;
  World& world = owner_->world();
  version_ = world.NextTransformVersion();
  if (watchTag_ >= 0) world.ListMoved(*this);
  // Recurses even into children that are already invalid, since each needs a new version and, when
  // watched, a place on the moved list.
  for (Transform* child : children_) child->Invalidate();
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (!worldValid_) {
    // Scale applies first, then rotation, then translation: unrotated, with scale 2 and position
    // (5, 0, 0), local (1, 0, 0) lands at (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldValid_ = true;
  }
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// Composed along the parent chain rather than taken from the matrix, where scale is mixed in.
Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const { return math::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
Vector3 Transform::localEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

// Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent it only
// approximates the true scale.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalising here keeps repeated turns from drifting away from unit length.
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Invalidate();
}

Vector3 Transform::forward() const { return glm::normalize(rotation() * Vector3(0, 0, 1)); }
Vector3 Transform::right() const { return glm::normalize(rotation() * Vector3(1, 0, 0)); }
Vector3 Transform::up() const { return glm::normalize(rotation() * Vector3(0, 1, 0)); }

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = math::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  const Quaternion turn = math::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = math::AngleAxis(degrees, axis);
  // Taken before the move. Turning (1, 0, 0) by 90 degrees about y around the origin gives (0, 0,
  // -1); the object's own rotation then gets the same turn.
  const Vector3 offset = position() - point;
  SetPosition(point + turn * offset);
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 dir = worldPoint - position();
  // A target within about a millionth of a unit gives no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // Self applies rotation alone, so scale does not stretch the step.
  SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->IsChildOf(*this))) return;  // no cycles
  // World values and activity must be read while the old parent still counts.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  // Otherwise the local values stay as they are and the object shifts into the new parent's space.
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      const Vector3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 gives 3; an axis where the parent has 0 gets 0
      // instead of a division by zero.
      localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  Invalidate();
  // Runs last, once the tree and the local values are settled, because the world reacts to a
  // change of activity here.
  owner_->OnHierarchyChanged(wasActive);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);  // the hierarchy is not part of this transform's state
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
  // Looks at direct children only, inactive ones included; the first with the name wins.
  for (Transform* child : children_) {
    if (child->gameObject().name() == childName) return child;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

}  // namespace engine
