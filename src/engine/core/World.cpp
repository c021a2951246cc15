/*
 * Runs the frame loop and owns the objects, and with them the life of their components: creation,
 * first frame, per-frame calls, destruction. Callbacks may create or destroy almost anything, so
 * the code works on swapped-out lists, weak references and slots that are emptied rather than
 * erased. A component passes through Created and RunCreate, waits in pendingFirstFrame_ if it has
 * a first-frame callback, and is called by RunFrame once `started_` is set. Destruction goes
 * children first and erases the object from `objects_` last.
 */
#include "engine/core/World.h"

#include <stdexcept>

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
World* current_world = nullptr;

// Keeps the list sorted by id, which is creation order, whenever the object is added: id 5 goes
// between 3 and 9. Find relies on this to return the oldest match.
template <class List>
void InsertById(List& list, GameObject* object) {
  auto at = std::lower_bound(list.begin(), list.end(), object,
                             [](GameObject* a, GameObject* b) { return a->instanceId() < b->instanceId(); });
  list.insert(at, object);
}

template <class Map>
void EraseFrom(Map& map, const std::string& key, GameObject* object) {
  auto it = map.find(key);
  if (it == map.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
  // Names and tags no longer in use leave the map, so it does not grow with every name ever seen.
  if (list.empty()) map.erase(it);
}

bool IsLive(const GameObject* object) { return object && object->activeInHierarchy(); }
}  // namespace

World::World() : scenes_(*this), sequencer_(clock_) {
  previous_ = current_world;
  current_world = this;
}

World::~World() {
  // If this world is the current one, the one before it becomes current again at the end;
  // otherwise the current world stays as it was.
  World* saved = current_world;
  current_world = this;  // components' destructors may look at the world they leave
  while (!objects_.empty()) {
    // Each destruction erases entries from `objects_`, so the loop starts again from the first one
    // left. Climbing to the root lets a whole tree go in one call, children before parents.
    GameObject* root = objects_.begin()->second.get();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    DestroyObjectNow(*root);
  }
  // Emptied first, so a subsystem's destructor that looks up another finds none instead of one
  // already destroyed.
  subsystemByType_.clear();
  while (!subsystems_.empty()) subsystems_.pop_back();  // last added, first gone
  current_world = saved == this ? previous_ : saved;
}

World& World::Current() {
  if (!current_world) throw MissingObjectError("no engine world is running");
  return *current_world;
}

World* World::CurrentOrNull() { return current_world; }

void World::MakeCurrent() { current_world = this; }

void World::AddSubsystem(std::unique_ptr<Subsystem> subsystem) {
  Subsystem& ref = *subsystem;
  // A second one would leave the first running with everything registered on it.
  if (subsystemByType_.count(std::type_index(typeid(ref)))) {
    throw std::logic_error(std::string("a subsystem of this kind is already running: ") + typeid(ref).name());
  }
  // The key is the object's actual type and FindSubsystem looks for an exact match, so asking for
  // a base class does not find it.
  subsystemByType_[std::type_index(typeid(ref))] = subsystem.get();
  subsystems_.push_back(std::move(subsystem));
}

void World::ReportFailure(const Component& component, const char* what, std::exception_ptr error) {
  const std::string reason = Log::Describe(error);
  Log::Error(std::string(what) + " of " + typeid(component).name() + " on '" + component.gameObject().name() +
             "' failed: " + reason);
}

void World::RunFrame(double realSeconds) {
  MakeCurrent();
  clock_.BeginFrame(realSeconds);
  scenes_.Advance();
  // By index, because a callback may add a subsystem and make the vector reallocate; the new one
  // still gets this phase.
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->BeginFrame(*this);
  FlushFirstFrames();

  while (clock_.TakeFixedStep()) {
    // Repeated before every step, so components created during one step have their first frame
    // before they take part in the next.
    FlushFirstFrames();
    // `n` is fixed before the loop: components registered by a callback wait for the next pass.
    // Those removed meanwhile leave a null in their slot, hence the test of `c`.
    for (std::size_t i = 0, n = physicsList_.size(); i < n; ++i) {
      Component* c = physicsList_[i];
      if (c && c->started_ && c->isActiveAndEnabled()) Guarded(*c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); });
    }
    const float step = clock_.fixedDeltaTime();
    for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->PhysicsStep(*this, step);
  }
  clock_.EndFixedSteps();

  FlushFirstFrames();
  for (std::size_t i = 0, n = frameList_.size(); i < n; ++i) {
    Component* c = frameList_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) Guarded(*c, "OnFrame", [c] { c->OnFrame(); });
  }
  sequencer_.ResumeReady();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->LateFrame(*this);
  RunEndOfFrameDestroys();
  // Done here, where no loop over the lists is running, because compacting moves components to
  // other slots.
  CompactLists();
  for (std::size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render(*this);
}

void World::RequestQuit() { quitRequested_ = true; }

void World::NotifyQuit() {
  if (quitNotified_) return;
  // Set before the callbacks, so one that calls NotifyQuit again does not start a second round.
  // Inactive objects and components not yet created are told too.
  quitNotified_ = true;
  for (GameObject* object : AllObjects()) {
    for (const auto& c : object->components()) {
      if (c && (c->callbacks_ & Component::kQuit) && !c->destroying_) {
        Guarded(*c, "OnQuit", [&c] { c->OnQuit(); });
      }
    }
  }
}

// ---- objects -------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
  GameObject* object = owned.get();
  objects_.emplace(object->instanceId(), std::move(owned));
  IndexName(*object);
  if (parent) object->transform().SetParent(&parent->transform(), false);
  return object;
}

// The list is found by the object's present name, so a rename has to unindex under the old name
// before changing it and index again afterwards. Tags follow the same rule.
void World::IndexName(GameObject& object) { InsertById(byName_[object.name_], &object); }
void World::UnindexName(GameObject& object) { EraseFrom(byName_, object.name_, &object); }

// "Untagged" is what almost every object has; nobody looks for it, so it is not indexed.
void World::IndexTag(GameObject& object) {
  if (object.tag_ != "Untagged") InsertById(byTag_[object.tag_], &object);
}
void World::UnindexTag(GameObject& object) {
  if (object.tag_ != "Untagged") EraseFrom(byTag_, object.tag_, &object);
}

GameObject* World::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (GameObject* object : it->second) {
    if (IsLive(object)) return object;
  }
  return nullptr;
}

// Copies the whole list, inactive objects included, unlike Find and FindAllWithTag.
std::vector<GameObject*> World::FindAll(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? std::vector<GameObject*>{} : it->second;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return nullptr;
  for (GameObject* object : it->second) {
    if (IsLive(object)) return object;
  }
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return found;
  for (GameObject* object : it->second) {
    if (IsLive(object)) found.push_back(object);
  }
  return found;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> all;
  all.reserve(objects_.size());
  for (const auto& [id, object] : objects_) all.push_back(object.get());
  return all;
}

// ---- component lifecycle ---------------------------------------------------------------------

void World::Register(Component& c) {
  // The slot remembered here lets Unregister find the entry without a search.
  if (c.callbacks_ & Component::kFrame) {
    c.frameSlot_ = static_cast<int>(frameList_.size());
    frameList_.push_back(&c);
  }
  if (c.callbacks_ & Component::kPhysicsStep) {
    c.physicsSlot_ = static_cast<int>(physicsList_.size());
    physicsList_.push_back(&c);
  }
}

// Empties the slot instead of erasing it, so the loops in RunFrame keep their place. The slot of
// -1 makes a second call harmless.
void World::Unregister(Component& c) {
  if (c.frameSlot_ >= 0) {
    frameList_[static_cast<std::size_t>(c.frameSlot_)] = nullptr;
    c.frameSlot_ = -1;
    ++frameHoles_;
  }
  if (c.physicsSlot_ >= 0) {
    physicsList_[static_cast<std::size_t>(c.physicsSlot_)] = nullptr;
    c.physicsSlot_ = -1;
    ++physicsHoles_;
  }
}

void World::CompactLists() {
  auto compact = [](std::vector<Component*>& list, std::size_t& holes, int Component::*slot) {
    // Compacts only from 32 holes on, and when they fill at least a quarter of the list: with 200
    // entries, 40 holes stay and 50 are removed. The order of the rest is kept.
    if (holes < 32 || holes * 4 < list.size()) return;
    std::size_t out = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->*slot = static_cast<int>(out);
      list[out++] = c;
    }
    list.resize(out);
    holes = 0;
  };
  compact(frameList_, frameHoles_, &Component::frameSlot_);
  compact(physicsList_, physicsHoles_, &Component::physicsSlot_);
}

void World::Created(Component& c) {
  if (c.created_ || !c.gameObject_->activeInHierarchy()) return;  // inactive: when activated
  if (creationBatch_ > 0) {
    pendingCreate_.emplace_back(&c);
    return;
  }
  RunCreate(c);
}

void World::RunCreate(Component& c) {
  if (c.created_ || c.destroying_) return;
  // Set before the callback, so activating the object from within OnCreate, or an exception there,
  // does not lead to a second call.
  c.created_ = true;
  // OnCreate may destroy its own component; after that `c` must not be touched.
  Ref<Component> alive(&c);
  Guarded(c, "OnCreate", [&c] { c.OnCreate(); });
  if (!alive) return;
  // Most components (meshes, colliders) have no first-frame work: they start at once.
  if (c.callbacks_ & Component::kFirstFrame) {
    pendingFirstFrame_.push_back(alive);
  } else {
    c.started_ = true;
  }
}

void World::EndCreationBatch() {
  // Batches nest, and only the end of the outermost one runs the callbacks. Components whose
  // object is inactive by then are dropped from the batch; OnActivated picks them up later, as
  // `created_` is still false.
  if (creationBatch_ <= 0 || --creationBatch_ > 0) return;
  std::vector<Ref<Component>> batch;
  batch.swap(pendingCreate_);
  for (const Ref<Component>& ref : batch) {
    if (Component* c = ref.get()) {
      if (c->gameObject_->activeInHierarchy()) RunCreate(*c);
    }
  }
}

void World::FlushFirstFrames() {
  if (pendingFirstFrame_.empty()) return;
  std::vector<Ref<Component>> due;
  // The callbacks below may add to pendingFirstFrame_, so the loop runs over a list of its own.
  due.swap(pendingFirstFrame_);
  std::vector<Ref<Component>> waiting;  // disabled or inactive: their first frame comes later
  for (const Ref<Component>& ref : due) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      waiting.push_back(ref);
      continue;
    }
    // Set first, so the callback runs once even if it throws.
    c->started_ = true;
    Guarded(*c, "OnFirstFrame", [c] { c->OnFirstFrame(); });
  }
  // Components created during the callbacks above joined pendingFirstFrame_; keep both.
  waiting.insert(waiting.end(), pendingFirstFrame_.begin(), pendingFirstFrame_.end());
  pendingFirstFrame_.swap(waiting);
}

void World::OnActivated(GameObject& object) {
  // Raised even when an inactive parent keeps the object inactive: the version says that activity
  // may have changed, not that it did.
  ++activationVersion_;
  if (!object.activeInHierarchy()) return;
  // Copy: creation callbacks may add children or components.
  std::vector<Ref<Component>> toCreate;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // An inactive child hides its whole subtree, which is created when that child is activated.
    if (!o->active_) continue;
    for (const auto& c : o->components_) {
      if (c && !c->created_) toCreate.emplace_back(c.get());
    }
    const auto& kids = o->transform_.children();
    // Pushed in reverse, so the stack gives them back in order: of A, B and C, A and all below it
    // come first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (const Ref<Component>& ref : toCreate) {
    if (Component* c = ref.get()) Created(*c);
  }
}

// Stops the sequences of every component in the subtree, including those under children that were
// already inactive.
void World::OnDeactivated(GameObject& object) {
  ++activationVersion_;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components_) {
      if (c) sequencer_.StopAll(*c);
    }
    for (Transform* child : o->transform_.children()) stack.push_back(&child->gameObject());
  }
}

// ---- what the renderer and physics watch -----------------------------------------------------

void World::ListMoved(Transform& transform) {
  // A slot of zero or more means the transform is listed already, so it appears once however often
  // it moves.
  if (transform.movedSlot_ >= 0) return;
  transform.movedSlot_ = static_cast<int>(movedTransforms_.size());
  movedTransforms_.push_back(&transform);
}

void World::UnlistMoved(Transform& transform) {
  const int slot = transform.movedSlot_;
  if (slot < 0) return;
  // The last entry fills the gap, which avoids shifting the others: removing slot 1 of 4 moves the
  // entry of slot 3 there. If the transform is itself the last, it is written onto itself, so its
  // slot must be cleared at the end.
  Transform* last = movedTransforms_.back();
  movedTransforms_[static_cast<std::size_t>(slot)] = last;
  last->movedSlot_ = slot;
  movedTransforms_.pop_back();
  transform.movedSlot_ = -1;
}

std::vector<Transform*> World::TakeMovedTransforms() {
  std::vector<Transform*> taken;
  taken.swap(movedTransforms_);
  // Clearing the slots lets the next move list the transform again. UnlistMoved no longer reaches
  // the taken pointers, so they must be used before any of the transforms is destroyed.
  for (Transform* t : taken) t->movedSlot_ = -1;
  return taken;
}

// ---- destruction -----------------------------------------------------------------------------

void World::DestroyAtFrameEnd(Object* target) {
  // Held as a weak reference: a target queued twice, or destroyed before the frame ends, reads as
  // null later and is skipped.
  if (target) pendingDestroy_.emplace_back(target);
}

void World::DestroyNow(Object* target) {
  if (!target) return;
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    DestroyObjectNow(*object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    DestroyComponentNow(*component);
  }
}

void World::RunEndOfFrameDestroys() {
  // Destructors may queue further targets; they are destroyed in the same frame, round by round,
  // until none is left.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> due;
    due.swap(pendingDestroy_);
    for (const Ref<Object>& ref : due) DestroyNow(ref.get());
  }
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  sequencer_.StopAll(c);
  Unregister(c);
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
  if (it == list.end()) return;
  // Taken out of the list before it is destroyed, so its destructor sees the object without it and
  // may change the list.
  std::unique_ptr<Component> doomed = std::move(*it);
  list.erase(it);
  doomed.reset();
}

void World::DestroyObjectNow(GameObject& object) {
  if (object.destroyed_) return;
  // No activity signal: a destroyed component leaves its subsystem in its destructor, and
  // bumping the version would make every renderer re-check its parents.
  object.destroyed_ = true;
  // A copy, because each child detaches from this transform while it is destroyed.
  const std::vector<Transform*> kids = object.transform_.children();
  for (Transform* child : kids) DestroyObjectNow(child->gameObject());
  // All components are marked and unregistered before the first destructor runs, so a destructor
  // that asks to destroy a sibling is turned away by `destroying_`.
  for (const auto& c : object.components_) {
    if (!c) continue;
    c->destroying_ = true;
    sequencer_.StopAll(*c);
    Unregister(*c);
  }
  // Last added, first gone: later components may rely on earlier ones.
  while (!object.components_.empty()) {
    std::unique_ptr<Component> doomed = std::move(object.components_.back());
    object.components_.pop_back();
    doomed.reset();
  }
  object.transform_.DetachFromParent();
  UnindexName(object);
  UnindexTag(object);
  // Frees the object itself, so it has to come last; the unindexing above still needs its name and
  // tag.
  objects_.erase(object.instanceId());
}

void World::DestroySceneObjects() {
  // Collected first, because destruction erases from the map being walked. The references are weak
  // since destroying one root may take another with it. Only a root's own dontDestroyOnLoad_
  // counts; children share its fate.
  std::vector<Ref<GameObject>> roots;
  for (const auto& [id, object] : objects_) {
    if (!object->transform_.parent() && !object->dontDestroyOnLoad_) roots.emplace_back(object.get());
  }
  for (const Ref<GameObject>& root : roots) {
    if (GameObject* o = root.get()) DestroyObjectNow(*o);
  }
}

}  // namespace engine
