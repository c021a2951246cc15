#include "engine/render/MeshFilter.h"

#include "engine/render/SceneBatcher.h"

namespace engine {

MeshFilter::~MeshFilter() {
  if (watcher_) watcher_->FilterGone(*this);
}

}  // namespace engine
