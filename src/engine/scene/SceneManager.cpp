/*
 * Replaces the world's scene by running a registered builder, either at once through LoadScene or
 * from a queue that Advance works off. Both ways check the name first and end in SwitchTo, which
 * relies on that check when it looks up the builder.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void SceneManager::RegisterScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::HasScene(const std::string& name) const { return builders_.count(name) != 0; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto operation = std::make_shared<AsyncOperation>();
  if (!HasScene(name)) {
    Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
    operation->Fail("unknown scene '" + name + "'");
    return operation;
  }
  pending_.push_back({name, operation, 0});
  return operation;
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("scene '" + name + "' cannot be loaded: no scene of that name is registered");
    return false;
  }
  SwitchTo(name);
  return true;
}

void SceneManager::Advance() {
  if (pending_.empty()) return;
  // The newest request wins; older ones end with it.
  Pending& newest = pending_.back();
  // Only the newest request counts frames: its first Advance shows 0.5 and its second switches, so
  // a newer request starts the wait again.
  ++newest.framesWaited;
  if (newest.framesWaited < 2) {
    for (Pending& p : pending_) p.operation->SetProgress(0.5f);
    return;
  }
  std::vector<Pending> done;
  // Emptied before the switch, so a load requested by the builder is queued afresh and not
  // finished with this batch.
  done.swap(pending_);
  SwitchTo(done.back().name);
  for (Pending& p : done) p.operation->Finish();
}

void SceneManager::SwitchTo(const std::string& name) {
  world_.DestroySceneObjects();
  active_ = name;
  ++handle_;
  world_.BeginCreationBatch();
  try {
    builders_.at(name)();
  } catch (const std::exception& e) {
    // The exception stops here so that the creation batch is still closed.
    Log::Error("building scene '" + name + "' failed: " + e.what());
  }
  world_.EndCreationBatch();
}

}  // namespace engine
