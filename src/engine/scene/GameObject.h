#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;

// A named object in the scene tree. It owns its transform and its components; the world owns
// the object. Hold Ref<GameObject> across frames, never a raw pointer.
class GameObject final : public Object {
 public:
  // Creates an empty, active object at the origin (under `parent` when given) in the current
  // world's active scene.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  // Keeps this object's root (and so this object) alive across scene loads.
  void MarkDontDestroyOnLoad();
  bool dontDestroyOnLoad() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Own component of the type, or none.
  template <class T>
  T* GetComponent() const;
  // Self first, then descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Removes and deletes the component at once; false when it is not ours.
  bool RemoveComponent(Component* component);

  // Finds among all loaded, active objects; sees objects queued for end-of-frame destruction.
  // Among several with the name, the oldest.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Every object with the name, inactive ones too, oldest first.
  static std::vector<GameObject*> FindAll(std::string_view name);

 private:
  friend class World;
  friend class Transform;
  GameObject(World& world, std::string name);
  void AttachComponent(std::unique_ptr<Component> component, unsigned callbacks);
  // Called by the transform after re-parenting: runs what a change of activity implies.
  void OnHierarchyChanged(bool wasActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroyed_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Ends the object (with its children) or the component at the end of this frame of the world
// that holds it.
void Destroy(Object* target);
// Ends it now.
void DestroyImmediate(Object* target);

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  AttachComponent(std::move(owned), component_detail::CallbacksOf<T>());
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c && !c->destroying_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (c && !c->destroying_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : transform_.children()) {
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy()) return found;
  for (T* own : GetComponents<T>()) found.push_back(own);
  for (Transform* child : transform_.children()) {
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
  }
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
