#include "engine/render/MeshRenderer.h"

#include "engine/render/SceneBatcher.h"

namespace engine {

std::vector<MeshRenderer*>& MeshRenderer::Unclaimed() {
  static std::vector<MeshRenderer*> waiting;
  return waiting;
}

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
  unclaimedIndex_ = static_cast<int>(Unclaimed().size());
  Unclaimed().push_back(this);
}

MeshRenderer::~MeshRenderer() {
  if (owner_) owner_->Forget(*this);
  if (unclaimedIndex_ >= 0) SceneBatcher::Unlist(*this);
}

}  // namespace engine
