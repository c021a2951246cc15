/*
 * Queues a renderer with its batcher when its material is asked for or its state changes, and
 * lists it in the world while no batcher owns it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/SceneBatcher.h"

namespace engine {

Material& MeshRenderer::material() {
  if (owner_) owner_->Suspect(record_);
  return material_;
}

void MeshRenderer::SetInterior(bool interior) {
  if (interior == interior_) return;
  interior_ = interior;
  if (owner_) owner_->Suspect(record_);
}

void MeshRenderer::OnEnabledChanged() {
  if (owner_) owner_->Suspect(record_);
}

void MeshRenderer::OnCreate() { WaitForBatcher(); }

void MeshRenderer::WaitForBatcher() {
  if (unclaimedIndex_ >= 0 || owner_) return;
  auto& waiting = gameObject().world().unclaimedRenderers();
  // Its position in the list lets Unlist remove it later without a search.
  unclaimedIndex_ = static_cast<int>(waiting.size());
  waiting.push_back(this);
}

MeshRenderer::~MeshRenderer() {
  if (owner_) owner_->Forget(*this);
  if (unclaimedIndex_ >= 0) SceneBatcher::Unlist(*this);
}

}  // namespace engine
