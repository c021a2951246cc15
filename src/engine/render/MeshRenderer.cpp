#include "engine/render/MeshRenderer.h"

#include "engine/render/SceneBatcher.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
  static std::vector<MeshRenderer*> all;
  return all;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

void MeshRenderer::OnCreate() {
  if (registryIndex_ >= 0) return;
  registryIndex_ = static_cast<int>(Registry().size());
  Registry().push_back(this);
}

MeshRenderer::~MeshRenderer() {
  if (owner_) owner_->Forget(*this);
  if (registryIndex_ >= 0) {
    auto& all = Registry();
    MeshRenderer* last = all.back();
    all[static_cast<std::size_t>(registryIndex_)] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
  }
}

}  // namespace engine
