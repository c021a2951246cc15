#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Sequencer.h"

namespace engine {

class Component;
class GameObject;
class MeshRenderer;
class Transform;

// The running engine: every loaded object, the clock, the scenes, the sequences and the
// subsystems, and the frame loop that calls them in a fixed order:
//   scene switch, subsystems' BeginFrame (input), first-frame callbacks, fixed steps
//   (components' physics-step callbacks, then each subsystem's PhysicsStep), per-frame
//   callbacks, sequences, subsystems' LateFrame, end-of-frame destruction, Render.
// One world is current at a time; the game's static helpers (GameObject::Find, Time) use it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();
  void MakeCurrent();

  // One frame that took `realSeconds` of real time since the previous one.
  void RunFrame(double realSeconds);
  void RequestQuit();
  bool quitRequested() const { return quitRequested_; }
  // Calls every component's quit callback (once).
  void NotifyQuit();

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  SceneManager& scenes() { return scenes_; }
  Sequencer& sequences() { return sequencer_; }

  // The subsystem of the type, created on first use (T is constructible from World&).
  template <class T>
  T& GetSubsystem();
  template <class T>
  T* FindSubsystem() const;
  // Throws std::logic_error when one of the same kind already runs (add it before the
  // components that use it are created).
  void AddSubsystem(std::unique_ptr<Subsystem> subsystem);

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent);
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> FindAll(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // Every loaded object, oldest first (inactive ones included).
  std::vector<GameObject*> AllObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  void DestroyAtFrameEnd(Object* target);
  void DestroyNow(Object* target);

  // Within a creation batch, creation callbacks wait until the batch ends and then run in the
  // order the components were added: a scene's objects all exist before any of them is told.
  void BeginCreationBatch() { ++creationBatch_; }
  void EndCreationBatch();

  // Increases whenever any object's activity may have changed.
  std::uint64_t activationVersion() const { return activationVersion_; }

  // The newest version a transform of this world has taken: unchanged means none moved.
  std::uint64_t latestTransformVersion() const { return nextTransformVersion_ - 1; }
  // The transforms with a watch tag that moved since the last call (Transform::SetWatchTag).
  std::vector<Transform*> TakeMovedTransforms();
  // Renderers created here that no batcher tracks yet.
  std::vector<MeshRenderer*>& unclaimedRenderers() { return unclaimedRenderers_; }

  // Runs `call` for `component`; an exception is logged with the object's name and swallowed
  // so one faulty component does not stop the frame.
  template <class F>
  static void Guarded(const Component& component, const char* what, F&& call) {
    try {
      call();
    } catch (...) {
      ReportFailure(component, what, std::current_exception());
    }
  }
  static void ReportFailure(const Component& component, const char* what, std::exception_ptr error);

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class Transform;

  void Register(Component& component);
  void Unregister(Component& component);
  void Created(Component& component);
  void RunCreate(Component& component);
  void FlushFirstFrames();
  void RunEndOfFrameDestroys();
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void IndexName(GameObject& object);
  void UnindexName(GameObject& object);
  void IndexTag(GameObject& object);
  void UnindexTag(GameObject& object);
  void OnActivated(GameObject& object);
  void OnDeactivated(GameObject& object);
  void DestroySceneObjects();
  void CompactLists();
  std::uint64_t NextTransformVersion() { return nextTransformVersion_++; }
  void ListMoved(Transform& transform);
  void UnlistMoved(Transform& transform);

  Clock clock_;
  SceneManager scenes_;
  Sequencer sequencer_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unordered_map<std::type_index, Subsystem*> subsystemByType_;

  std::map<std::uint64_t, std::unique_ptr<GameObject>> objects_;  // by id: creation order
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_;

  std::vector<Component*> frameList_;
  std::vector<Component*> physicsList_;
  std::size_t frameHoles_ = 0;
  std::size_t physicsHoles_ = 0;
  std::vector<Ref<Component>> pendingCreate_;
  std::vector<Ref<Component>> pendingFirstFrame_;
  std::vector<Ref<Object>> pendingDestroy_;
  int creationBatch_ = 0;
  std::uint64_t activationVersion_ = 1;
  std::uint64_t nextTransformVersion_ = 2;
  std::vector<Transform*> movedTransforms_;        // each with its place in movedSlot_
  std::vector<MeshRenderer*> unclaimedRenderers_;  // each with its place in unclaimedIndex_
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  World* previous_ = nullptr;
};

template <class T>
T& World::GetSubsystem() {
  if (T* existing = FindSubsystem<T>()) return *existing;
  auto created = std::make_unique<T>(*this);
  T& ref = *created;
  subsystemByType_[std::type_index(typeid(T))] = created.get();
  subsystems_.push_back(std::move(created));
  return ref;
}

template <class T>
T* World::FindSubsystem() const {
  auto it = subsystemByType_.find(std::type_index(typeid(T)));
  return it == subsystemByType_.end() ? nullptr : static_cast<T*>(it->second);
}

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& [id, object] : objects_) {
    if (!includeInactive && !object->activeInHierarchy()) continue;
    if (T* found = object->template GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  for (const auto& [id, object] : objects_) {
    if (!includeInactive && !object->activeInHierarchy()) continue;
    for (T* t : object->template GetComponents<T>()) found.push_back(t);
  }
  return found;
}

// The game's style of lookup across the current world.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
