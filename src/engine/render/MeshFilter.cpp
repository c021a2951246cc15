/*
 * Tells the watching batcher when a filter gets another mesh or is destroyed, so that it can
 * update its record.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/SceneBatcher.h"

namespace engine {

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  if (m == mesh_) return;
  mesh_ = std::move(m);
  if (watcher_) watcher_->Suspect(watcherRecord_);
}

MeshFilter::~MeshFilter() {
  if (watcher_) watcher_->FilterGone(*this);
}

}  // namespace engine
