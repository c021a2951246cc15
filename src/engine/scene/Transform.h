#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

class GameObject;
class World;

enum class Space { Self, World };

// Position, rotation and scale of one object, relative to its parent. Every object has exactly
// one, owned by the object. World values are computed through the parents and cached.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // World space.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const;  // each in [0, 360)
  void SetEulerAngles(const Vector3& degrees);
  Vector3 lossyScale() const;

  // Relative to the parent.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  // Unit axes in world space.
  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  // Turns by Euler angles (z, then x, then y) in the object's own frame, or in world axes.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  // Turns position and rotation together about the line through `point` along `axis`.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
  void Translate(const Vector3& delta, Space relativeTo = Space::Self);

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;

  // Hierarchy. Re-parenting keeps the world pose unless told otherwise.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // The first direct child with this exact name (inactive ones included), or none.
  Transform* Find(std::string_view childName) const;
  bool IsChildOf(const Transform& other) const;

  // Changes whenever the world pose may have changed (own or a parent's); physics and the
  // renderer compare it to skip work for objects that did not move. Versions come from the
  // object's world (World::latestTransformVersion).
  std::uint64_t version() const { return version_; }

  // For a watcher of thousands of mostly still objects (the renderer): a transform with a
  // watch tag (>= 0, the watcher's own number for it) is listed once whenever it moves, until
  // the watcher takes the list of its world (World::TakeMovedTransforms), so only those need
  // a look.
  void SetWatchTag(int tag) { watchTag_ = tag; }
  int watchTag() const { return watchTag_; }

 private:
  friend class GameObject;
  friend class World;
  void Invalidate();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4 world_{1.0f};
  mutable bool worldValid_ = false;
  std::uint64_t version_ = 1;
  int watchTag_ = -1;
  int movedSlot_ = -1;  // place in the world's list of moved watched transforms
};

}  // namespace engine
