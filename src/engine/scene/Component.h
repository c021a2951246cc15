#pragma once

#include <type_traits>

#include "engine/core/Object.h"
#include "engine/time/Sequence.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
struct Collision;

class Component;

// A component's on/off switch. It reads and assigns as a bool; a change of value tells the
// component, so a renderer is looked at again when it is switched instead of every frame.
class EnabledFlag {
 public:
  explicit EnabledFlag(Component& owner) : owner_(&owner) {}
  EnabledFlag(const EnabledFlag&) = delete;
  EnabledFlag& operator=(const EnabledFlag&) = delete;
  EnabledFlag& operator=(bool on);
  operator bool() const { return on_; }  // NOLINT(google-explicit-constructor): stands in for a bool

 private:
  Component* owner_;
  bool on_ = true;
};

// A piece of behaviour on a scene object. The engine calls the virtual callbacks below at the
// moments their names say; a class overrides only those it needs, and only those are called.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  // A disabled component gets no per-frame and no physics-step callbacks.
  EnabledFlag enabled{*this};
  bool isActiveAndEnabled() const;

  // Once, when the component exists on an active object: at once when added at run time,
  // after the whole scene is built at scene load, inside the call for a template.
  virtual void OnCreate() {}
  // Once, before the first per-frame and the first physics-step callback.
  virtual void OnFirstFrame() {}
  // Every frame while enabled and active, also at time scale 0.
  virtual void OnFrame() {}
  // Every fixed physics step while enabled and active (none at time scale 0).
  virtual void OnPhysicsStep() {}
  // When the application quits.
  virtual void OnQuit() {}
  // Another collider started to overlap a trigger of this object, or this object's trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // A contact with another object began.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Frame-stepped sequences owned by this component; they end when it is destroyed or its
  // object is deactivated.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();

  template <class T>
  T* GetComponent() const;

  // Which callbacks the concrete class overrides; filled by AddComponent.
  enum Callback : unsigned { kFrame = 1, kPhysicsStep = 2, kQuit = 4, kFirstFrame = 8 };
  unsigned callbacks() const { return callbacks_; }

 protected:
  // After `enabled` took a new value.
  virtual void OnEnabledChanged() {}

 private:
  friend class EnabledFlag;
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  unsigned callbacks_ = 0;
  bool created_ = false;
  bool started_ = false;
  bool destroying_ = false;
  int frameSlot_ = -1;
  int physicsSlot_ = -1;
};

inline EnabledFlag& EnabledFlag::operator=(bool on) {
  if (on != on_) {
    on_ = on;
    owner_->OnEnabledChanged();
  }
  return *this;
}

namespace component_detail {
template <class T>
constexpr unsigned CallbacksOf() {
  unsigned mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask |= Component::kFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) {
    mask |= Component::kPhysicsStep;
  }
  if constexpr (!std::is_same_v<decltype(&T::OnQuit), void (Component::*)()>) mask |= Component::kQuit;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) {
    mask |= Component::kFirstFrame;
  }
  return mask;
}
}  // namespace component_detail

}  // namespace engine
