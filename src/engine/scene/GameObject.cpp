/*
 * Keeps a scene object's name, tag, layer and activity in step with the world that owns it. Name
 * and tag changes re-enter the object in the world's lookup. Activity changes from SetActive and
 * Transform::SetParent meet in OnHierarchyChanged, which tells the world only when the effective
 * state flips. Create and the static lookups use the current world, while Destroy and
 * DestroyImmediate pick the target's own.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

// components_ is declared last and so destroyed first, while transform_ still exists; transform_
// in turn may need world_ in its destructor.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  // Taken out while name_ still holds the old name, then entered under the new one.
  world_->UnindexName(*this);
  name_ = std::move(name);
  world_->IndexName(*this);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  world_->UnindexTag(*this);
  tag_ = std::move(tag);
  world_->IndexTag(*this);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("layer " + std::to_string(layer) + " for '" + name_ + "' is outside 0..31; kept " +
                 std::to_string(layer_));
    return;
  }
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  if (destroyed_) return false;
  // One inactive ancestor is enough: an active child of an inactive parent answers false.
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().active_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  // Read before active_ changes so that OnHierarchyChanged can compare; under an inactive parent
  // both states are false and the world hears nothing.
  const bool wasActive = activeInHierarchy();
  active_ = active;
  OnHierarchyChanged(wasActive);
}

void GameObject::OnHierarchyChanged(bool wasActive) {
  const bool nowActive = activeInHierarchy();
  if (!wasActive && nowActive) {
    world_->OnActivated(*this);
  } else if (wasActive && !nowActive) {
    world_->OnDeactivated(*this);
  }
}

void GameObject::MarkDontDestroyOnLoad() {
  GameObject& root = transform_.root()->gameObject();
  if (&root != this) {
    Log::Warning("'" + name_ + "' is not a root object; its root '" + root.name_ +
                 "' is kept across scene loads instead");
  }
  root.dontDestroyOnLoad_ = true;
}

// Asks the current root, so the answer can change when the object is re-parented.
bool GameObject::dontDestroyOnLoad() const { return transform_.root()->gameObject().dontDestroyOnLoad_; }

void GameObject::AttachComponent(std::unique_ptr<Component> component, unsigned callbacks) {
  Component& c = *component;
  // Owner, mask and ownership are in place before the world sees the component, since its creation
  // callback may look it up on this object.
  c.gameObject_ = this;
  c.callbacks_ = callbacks;
  components_.push_back(std::move(component));
  world_->Register(c);
  world_->Created(c);
}

bool GameObject::RemoveComponent(Component* component) {
  if (!component || component->gameObject_ != this) return false;
  world_->DestroyComponentNow(*component);
  return true;
}

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return World::Current().FindAllWithTag(tag);
}
std::vector<GameObject*> GameObject::FindAll(std::string_view name) { return World::Current().FindAll(name); }

namespace {
// The world that holds the target: another one would take it apart but keep it listed where
// it lives, half gone.
World& HomeOf(Object& target) {
  if (auto* object = dynamic_cast<GameObject*>(&target)) return object->world();
  if (auto* component = dynamic_cast<Component*>(&target)) return component->gameObject().world();
  return World::Current();
}
}  // namespace

void Destroy(Object* target) {
  if (target) HomeOf(*target).DestroyAtFrameEnd(target);
}

void DestroyImmediate(Object* target) {
  if (target) HomeOf(*target).DestroyNow(target);
}

}  // namespace engine
