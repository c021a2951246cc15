#include "content/StepMarkerLook.h"

#include "core/GameState.h"
#include "engine/render/MeshRenderer.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

void StepMarkerLook::OnFrame() {
  engine::MeshRenderer* renderer = look.get();
  if (!renderer) return;
  const GameState* gs = GameState::Existing();
  const Tutorial* tutorial = Tutorial::Instance();
  const bool walkThrough = gs && tutorial && gs->settings.tutorial && gs->settings.currentlevel <= 1;
  const bool shown = walkThrough && Tutorial::StepName(tutorial->step) == step;
  if (renderer->enabled != shown) renderer->enabled = shown;
}

}  // namespace orbwander::content
